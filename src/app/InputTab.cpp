#include "app/MainWindow.h"
#include "app/Widgets.h"
#include "app/WorldSummary.h"
#include "app/control/WorldInfoLoad.h"

#include <imgui.h>

namespace {

// Entering this tab from the custom one reloads the selected world, even when the
// selection stayed the same.
void drawMinecraftPath(MainWindowState& state) {
    const int before = state.customTabActive ? -1 : state.worldIndex;
    if (state.customTabActive) state.customPathTimer.cancel();
    state.customTabActive = false;
    ImGui::SetNextItemWidth(-1);
    ListCombo("##minecraft_path", state.worldIndex, state.worldNames);
    if (state.worldIndex != before && !state.worlds.empty())
        startWorldInfoLoad(state, state.worlds[std::size_t(state.worldIndex)]);
}

// A typed path loads 500 ms after the last change; entering the tab with a path reloads
// it after the same delay.
void drawCustomPath(const MainWindowContext& context) {
    MainWindowState& state = context.state;
    std::string before = state.customPath;
    if (!state.customTabActive) {
        before.clear();
        state.customTabActive = true;
    }
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - 60);
    BrowseFolderField(context.app.dialogs, "##custom_path", state.customPath);
    ImGui::PopItemWidth();
    if (state.customPath != before)
        state.customPathTimer.arm();
    else if (state.customPathTimer.fire())
        startWorldInfoLoad(state, state.customPath);
}

void drawPathTabs(const MainWindowContext& context) {
    if (!ImGui::BeginTabBar("path")) return;
    if (ImGui::BeginTabItem("Minecraft path")) {
        drawMinecraftPath(context.state);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Custom path")) {
        drawCustomPath(context);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

} // namespace

// The path and dimension choices are disabled while a world's information loads; the
// previous summary stays until the new one arrives. A folder without a world says so
// instead of showing a summary of zeros.
void drawInputTab(const MainWindowContext& context) {
    MainWindowState& state = context.state;
    ImGui::BeginDisabled(loadPending(state));
    drawPathTabs(context);
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - 70);
    ListCombo("Dimension", state.dimensionIndex, state.dimensionNames);
    ImGui::PopItemWidth();
    ImGui::EndDisabled();

    GroupPanel info = beginGroupPanel("Info");
    switch (infoContent(state)) {
    case InfoContent::Nothing: break;
    case InfoContent::NoWorld: ImGui::TextUnformatted(noWorldText); break;
    case InfoContent::Summary: drawWorldSummary(*state.worldInfo, state.dimensionIndex); break;
    }
    endGroupPanel(info);
}
