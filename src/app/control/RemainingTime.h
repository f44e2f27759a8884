#pragma once
// The progress window's numbers: the fraction of a channel that is done, and the estimate
// of the time left from the mean fraction of both channels and the time spent so far.

#include <string>

// done / total, or 0 while the total is not known (0 or less).
float progressFraction(int done, int total);

// "HH:MM:SS" when an hour or more is left, else "MM:SS"; "00:00" while nothing is done or
// no time has passed.
std::string remainingTimeText(float firstFraction, float secondFraction, float elapsedSeconds);
