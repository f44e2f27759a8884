/*
 * Holds a web map's page as one constant string: style, markup and the script that runs in the
 * browser. The script takes window.cartoluxMap, which map.js has to set, fills the caption from
 * it, then builds a Leaflet map with a tile layer, markers and a region grid that starts switched
 * off. The URL fragment is applied last, and again on hashchange, because it acts on the map,
 * markers and grid made before. The two script files must load ahead of the inline script, which
 * stops with a message in the readout if either left nothing behind.
 */
#include "render/web/PageText.h"

// Latitude is -Z in the page, so latLngOfBlock flips the sign on the way in and showBlock flips it
// back. The bounds add 1 to maxX and maxZ because those blocks are included: blocks 0 to 511 span
// 0 to 512. Markers sit in the middle of their block: X 100.9 floors to 100 and is drawn at 100.5.
// The icon sizes given to addMarker must match the style: a spawn bar is 11 pixels plus a 1 pixel
// border at both ends, 13 in all, and its offset of 5 centres the 3 pixel width.
const char* webPageText() {
    // The raw string needs no escapes, but ends at the first closing parenthesis followed by html
    // and a quote. In the grid at zoom -5 a region is 512 / 32 = 16 pixels wide, below minLineGap,
    // so regionStep gives 2 and lines stand 32 pixels apart; labels need 120 pixels, so their step
    // is 8, or 128 pixels. In the fragment, view holds X, Z and zoom, and pointer a pixel offset
    // from the map's centre; numbers() returns null for a wrong count or a value that is not
    // finite, and that part is then skipped.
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
  /* The marks of the pictures' --markers: the spawn a white cross, a player a red square. */
  .mark-player { background: #dc1e1e; border: 1px solid #000; box-sizing: border-box; }
  .mark-spawn::before, .mark-spawn::after { content: ""; position: absolute; background: #fff;
                                            border: 1px solid #000; }
  .mark-spawn::before { left: 5px; top: 0; width: 1px; height: 11px; }
  .mark-spawn::after { left: 0; top: 5px; width: 11px; height: 1px; }
  .mark-where { font-family: monospace; }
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

  // Spawn and players. Names are user data: they are only ever set as text.
  function tooltipOf(marker) {
    var box = document.createElement("div");
    var name = document.createElement("b");
    name.className = "mark-name";
    name.textContent = marker.name;
    var where = document.createElement("div");
    where.className = "mark-where";
    where.textContent = "X " + Math.floor(marker.x) + ", Y " + Math.floor(marker.y) + ", Z " + Math.floor(marker.z);
    box.appendChild(name);
    box.appendChild(where);
    return box;
  }
  var markers = L.layerGroup();
  function addMarker(marker, kind, size) {
    var icon = L.divIcon({ className: "mark-" + kind, iconSize: [size, size] });
    L.marker(latLngOfBlock(Math.floor(marker.x) + 0.5, Math.floor(marker.z) + 0.5), { icon: icon, keyboard: false })
      .bindTooltip(tooltipOf(marker), { direction: "top", offset: [0, -size / 2] }).addTo(markers);
  }
  (info.players || []).forEach(function (player) { addMarker(player, "player", 9); });
  if (info.spawn) addMarker(info.spawn, "spawn", 13);
  markers.addTo(map);

  // Region borders every 512 blocks, labelled with the region's coordinates (those of its
  // file r.X.Z.mca) at its north-west corner. Far out, only every 2nd, 4th, ... border is
  // drawn, at least minLineGap pixels apart, and labels at least minLabelGap apart.
  var regionBlocks = 512, minLineGap = 24, minLabelGap = 120;
  function regionStep(zoom, gap) {
    var step = 1;
    while (regionBlocks * step * Math.pow(2, zoom) < gap) step *= 2;
    return step;
  }
  // The blocks a grid tile shows: x0, z0 to endX, endZ, `scale` pixels a block.
  function tileFrame(coords, size) {
    var scale = Math.pow(2, coords.z), x0 = coords.x * size.x / scale, z0 = coords.y * size.y / scale;
    return { scale: scale, size: size, x0: x0, z0: z0, endX: x0 + size.x / scale, endZ: z0 + size.y / scale };
  }
  function pixelOf(block, first, frame) { return Math.round((block - first) * frame.scale); }
  // The multiples of `span` from `first` (included) to `end` (excluded).
  function multiples(first, end, span) {
    var found = [];
    for (var at = Math.ceil(first / span) * span; at < end; at += span) found.push(at);
    return found;
  }
  function drawBorders(context, frame, span) {
    context.strokeStyle = "rgba(0, 0, 0, 0.6)";
    context.lineWidth = 1;
    context.beginPath();
    multiples(frame.x0, frame.endX, span).forEach(function (x) {
      context.moveTo(pixelOf(x, frame.x0, frame) + 0.5, 0);
      context.lineTo(pixelOf(x, frame.x0, frame) + 0.5, frame.size.y);
    });
    multiples(frame.z0, frame.endZ, span).forEach(function (z) {
      context.moveTo(0, pixelOf(z, frame.z0, frame) + 0.5);
      context.lineTo(frame.size.x, pixelOf(z, frame.z0, frame) + 0.5);
    });
    context.stroke();
  }
  // A tile names the regions whose corner it holds; zoomed in further than one pixel a
  // block, a tile lies inside one region and names it at its own corner.
  function namedCorners(frame, span) {
    if (frame.scale > 1)
      return [[Math.floor(frame.x0 / regionBlocks) * regionBlocks, Math.floor(frame.z0 / regionBlocks) * regionBlocks]];
    var corners = [], columns = multiples(frame.x0, frame.endX, span);
    multiples(frame.z0, frame.endZ, span).forEach(function (z) {
      columns.forEach(function (x) { corners.push([x, z]); });
    });
    return corners;
  }
  function drawNames(context, frame, corners) {
    context.font = "12px sans-serif";
    context.textBaseline = "top";
    context.lineWidth = 3;
    context.strokeStyle = "rgba(0, 0, 0, 0.8)";
    context.fillStyle = "#fff";
    return corners.map(function (corner) {
      var text = "r." + corner[0] / regionBlocks + "." + corner[1] / regionBlocks;
      var left = Math.max(0, pixelOf(corner[0], frame.x0, frame)) + 4;
      var top = Math.max(0, pixelOf(corner[1], frame.z0, frame)) + 4;
      context.strokeText(text, left, top);
      context.fillText(text, left, top);
      return text;
    });
  }
  var RegionGrid = L.GridLayer.extend({
    createTile: function (coords) {
      var size = this.getTileSize(), tile = L.DomUtil.create("canvas", "grid-tile");
      tile.width = size.x;
      tile.height = size.y;
      var frame = tileFrame(coords, size), context = tile.getContext("2d");
      var lineStep = regionStep(coords.z, minLineGap);
      drawBorders(context, frame, regionBlocks * lineStep);
      var labels = drawNames(context, frame, namedCorners(frame, regionBlocks * regionStep(coords.z, minLabelGap)));
      // For scripts and tests: what the tile shows, which the canvas does not tell.
      tile.setAttribute("data-lines", lineStep);
      tile.setAttribute("data-labels", labels.join(" "));
      return tile;
    }
  });
  var grid = new RegionGrid({ tileSize: info.tileSize, minZoom: lowest - 2, maxZoom: 3, noWrap: true });
  L.control.layers(null, { "Spawn and players": markers, "Region grid": grid },
                   { collapsed: false, position: "bottomright" }).addTo(map);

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
    if (fragment.get("grid") === "on") map.addLayer(grid);
    if (fragment.get("tooltips") === "open") markers.eachLayer(function (marker) { marker.openTooltip(); });
  }
  applyFragment();
  window.addEventListener("hashchange", applyFragment);
})();
</script>
</body>
</html>
)html";
}
