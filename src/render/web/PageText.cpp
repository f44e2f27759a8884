#include "render/web/PageText.h"

const char* webPageText() {
    return R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Map</title>
<link rel="stylesheet" href="leaflet/leaflet.css">
<style>
  html, body { margin: 0; height: 100%; background: #202020; }
  #map { position: absolute; top: 0; right: 0; bottom: 0; left: 0; background: #202020; }
  .panel { position: absolute; z-index: 1000; background: rgba(255, 255, 255, 0.88); padding: 4px 8px;
           font: 13px/1.4 sans-serif; border-radius: 4px; box-shadow: 0 1px 4px rgba(0, 0, 0, 0.4); }
  #caption { top: 10px; right: 10px; text-align: right; }
  #world { font-weight: bold; }
  #coordinates { bottom: 10px; left: 10px; min-width: 9em; font-family: monospace; }
  .leaflet-container img.leaflet-tile { image-rendering: pixelated; }
</style>
</head>
<body>
<div id="map"></div>
<div id="caption" class="panel"><div id="world"></div><div id="dimension"></div><div id="rendered"></div></div>
<div id="coordinates" class="panel">X -, Z -</div>
<script src="leaflet/leaflet.js"></script>
<script src="map.js"></script>
<script>
(function () {
  "use strict";
  var info = window.cartoluxMap;
  var readout = document.getElementById("coordinates");
  function setText(id, text) { document.getElementById(id).textContent = text; }
  if (!info) { readout.textContent = "map.js is missing from this folder"; return; }
  setText("world", info.world);
  setText("dimension", info.dimension);
  setText("rendered", "Rendered " + info.rendered);
  document.title = info.world + " - " + info.dimension;
  if (typeof L === "undefined") { readout.textContent = "Leaflet is missing from this folder"; return; }

  var lowest = info.levels.lowest;
  // Two levels below the lowest are drawn by the browser, so that a small world can be seen whole.
  var map = L.map("map", { crs: L.CRS.Simple, minZoom: lowest - 2, maxZoom: 3, attributionControl: false });
  // Block (X, Z) is the point (lng X, lat -Z): the simple projection puts larger latitudes north.
  function latLngOfBlock(x, z) { return L.latLng(-z, x); }
  var blocks = info.blocks;
  var bounds = info.empty ? null
      : L.latLngBounds(latLngOfBlock(blocks.minX, blocks.maxZ + 1), latLngOfBlock(blocks.maxX + 1, blocks.minZ));
  var tileOptions = { tileSize: info.tileSize, minZoom: lowest - 2, maxZoom: 3, minNativeZoom: lowest,
                      maxNativeZoom: 0, noWrap: true };
  if (bounds) tileOptions.bounds = bounds;
  L.tileLayer(info.tiles, tileOptions).addTo(map);

  function showBlock(latLng) {
    readout.textContent = "X " + Math.floor(latLng.lng) + ", Z " + Math.floor(-latLng.lat);
  }
  map.on("mousemove", function (event) { showBlock(event.latlng); });
  map.on("mouseout", function () { readout.textContent = "X -, Z -"; });
  if (bounds) map.fitBounds(bounds); else map.setView([0, 0], 0);

  function numbers(text, count) {
    var values = (text || "").split(",").map(Number);
    return values.length === count && values.every(isFinite) ? values : null;
  }
  function applyFragment() {
    var fragment = new URLSearchParams(location.hash.slice(1));
    var view = numbers(fragment.get("view"), 3);
    if (view) map.setView(latLngOfBlock(view[0], view[1]), view[2], { animate: false });
    var pointer = numbers(fragment.get("pointer"), 2);
    if (pointer) showBlock(map.containerPointToLatLng(map.getSize().divideBy(2).add(L.point(pointer[0], pointer[1]))));
  }
  applyFragment();
  window.addEventListener("hashchange", applyFragment);
})();
</script>
</body>
</html>
)html";
}
