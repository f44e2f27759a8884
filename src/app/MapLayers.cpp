#include "app/MapLayers.h"

#include "app/control/MapGrid.h"
#include "app/control/MarkerPlaces.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr ImU32 black = IM_COL32(0, 0, 0, 255);
constexpr ImU32 white = IM_COL32(255, 255, 255, 255);
constexpr ImU32 playerRed = IM_COL32(220, 30, 30, 255);
constexpr ImU32 gridLine = IM_COL32(0, 0, 0, 150);
// How near the pointer must come to a marker's middle for its tooltip, in pixels.
constexpr double hoverRadius = 8;

// White text with a dark shadow, readable over any map colour.
void shadedText(ImDrawList* drawList, ImVec2 at, const std::string& text) {
    drawList->AddText(ImVec2(at.x + 1, at.y + 1), black, text.c_str());
    drawList->AddText(at, white, text.c_str());
}

// Rectangles centred on `at` (the middle of a pixel), by their half width and height.
void centredRect(ImDrawList* drawList, ImVec2 at, ImVec2 half, ImU32 colour) {
    drawList->AddRectFilled(ImVec2(at.x - half.x, at.y - half.y), ImVec2(at.x + half.x, at.y + half.y), colour);
}

void drawSpawn(ImDrawList* drawList, ImVec2 at) {
    // A cross of two bars 1 pixel wide and 9 long, with a black edge.
    const ImVec2 bars[] = {{0.5f, 4.5f}, {4.5f, 0.5f}};
    for (ImVec2 half : bars) centredRect(drawList, at, ImVec2(half.x + 1, half.y + 1), black);
    for (ImVec2 half : bars) centredRect(drawList, at, half, white);
}

void drawPlayer(ImDrawList* drawList, ImVec2 at) {
    centredRect(drawList, at, ImVec2(3.5f, 3.5f), black);
    centredRect(drawList, at, ImVec2(2.5f, 2.5f), playerRed);
}

// The middle of the screen pixel at (x, y) of the view whose corner is `origin`.
ImVec2 pixelMiddle(ImVec2 origin, double x, double y) {
    return {std::floor(origin.x + float(x)) + 0.5f, std::floor(origin.y + float(y)) + 0.5f};
}

void showTooltip(const MapMarker& marker) {
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(marker.name.c_str());
    const auto block = [](double coordinate) { return std::int64_t(std::floor(coordinate)); };
    ImGui::TextUnformatted(fmt::format("X {}, Y {}, Z {}", block(marker.x), block(marker.y), block(marker.z)).c_str());
    ImGui::EndTooltip();
}

// The names beside the players' squares, each left out where it would cover one before it.
void drawPlayerNames(ImDrawList* drawList, const std::vector<PlacedMarker>& placed, ImVec2 origin) {
    std::vector<ScreenBox> boxes;
    std::vector<const std::string*> names;
    for (const PlacedMarker& marker : placed) {
        if (marker.spawn) continue;
        const ImVec2 at = pixelMiddle(origin, marker.screenX, marker.screenY);
        const ImVec2 size = ImGui::CalcTextSize(marker.marker->name.c_str());
        boxes.push_back({at.x + 7.0, at.y - size.y / 2.0, at.x + 7.0 + size.x, at.y + size.y / 2.0});
        names.push_back(&marker.marker->name);
    }
    const std::vector<bool> named = withoutOverlaps(boxes);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (named[i]) shadedText(drawList, ImVec2(float(boxes[i].left), float(boxes[i].top)), *names[i]);
}

} // namespace

void drawRegionGrid(ImDrawList* drawList, const MapViewport& view, ImVec2 origin) {
    const RegionGrid grid = regionGrid(view);
    const float right = origin.x + float(view.width());
    const float bottom = origin.y + float(view.height());
    for (double x : grid.columns) {
        const float at = std::floor(origin.x + float(x)) + 0.5f;
        drawList->AddLine(ImVec2(at, origin.y), ImVec2(at, bottom), gridLine);
    }
    for (double y : grid.rows) {
        const float at = std::floor(origin.y + float(y)) + 0.5f;
        drawList->AddLine(ImVec2(origin.x, at), ImVec2(right, at), gridLine);
    }
    for (const GridLabel& label : grid.labels)
        shadedText(drawList, ImVec2(origin.x + float(label.screenX), origin.y + float(label.screenY)),
                   fmt::format("r.{}.{}", label.regionX, label.regionZ));
}

void drawMapMarkers(ImDrawList* drawList, const MapViewport& view, const MapMarkers& markers, ImVec2 origin,
                    std::optional<ImVec2> pointer) {
    // Far enough outside the view that a name beside a marker just off screen shows.
    const double margin = 200;
    const std::vector<PlacedMarker> placed = placeMarkers(markers, view, margin);
    for (const PlacedMarker& marker : placed) {
        if (marker.spawn) drawSpawn(drawList, pixelMiddle(origin, marker.screenX, marker.screenY));
        else drawPlayer(drawList, pixelMiddle(origin, marker.screenX, marker.screenY));
    }
    drawPlayerNames(drawList, placed, origin);
    if (!pointer) return;
    const PlacedMarker* hovered = markerAt(placed, pointer->x, pointer->y, hoverRadius);
    if (hovered) showTooltip(*hovered->marker);
}
