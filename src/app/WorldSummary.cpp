/*
 * Draws the world's lines from top to bottom, built anew on each call from the texts of
 * world/WorldSummary.h.
 */
#include "app/WorldSummary.h"

#include "world/WorldSummary.h"

#include <imgui.h>

namespace {

// An absent line takes no space, so the following ones move up.
void lineIfAny(const std::optional<std::string>& line) {
    if (line) ImGui::TextUnformatted(line->c_str());
}

} // namespace

void drawWorldSummary(const Minecraft::WorldInfo& info, int selectedDimension) {
    lineIfAny(Minecraft::nameLine(info));
    lineIfAny(Minecraft::editionLine(info));
    // A negative selection becomes 0 before the cast, which would otherwise make it a huge index.
    lineIfAny(Minecraft::chunkCountLine(info, std::size_t(std::max(0, selectedDimension))));
    // ImGui takes the widget's ID from "###" on, so it stays the same when the seed changes.
    const std::string seed = Minecraft::seedLine(info) + "###seed";
    ImGui::Selectable(seed.c_str(), false);
    // Both item queries refer to the last widget submitted, so they must stay right after the
    // Selectable.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) ImGui::SetClipboardText(Minecraft::seedText(info).c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Click to copy the seed");
    ImGui::TextUnformatted(Minecraft::daysLine(info).c_str());
    ImGui::TextUnformatted(Minecraft::dayTimeLine(info).c_str());
    lineIfAny(Minecraft::versionLine(info));
}
