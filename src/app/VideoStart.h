#pragma once
// Starts SDL's video subsystem on a driver that shows windows.
//
// When no display answers, SDL falls back to drivers that draw off screen or nowhere, and
// the program would run on with a window nobody can see. Such a start counts as failed,
// unless SDL_VIDEODRIVER names the driver. A busy X server may refuse a connection for a
// moment, so a failed start is tried again a few times, for about a second in all, before
// the failure stands; each retry is logged as a warning.

// True when the video subsystem runs; false with SDL_GetError() telling why.
bool startVideo();
