#pragma once
// The text of a web map's index.html (see WebPage.h for what the page does and reads).

// The whole page; it takes the map's description from map.js and the tiles from tiles/.
const char* webPageText();
