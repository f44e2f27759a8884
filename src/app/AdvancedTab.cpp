/*
 * Draws a worker count and two groups of settings; the widgets edit the shared window state in
 * place, so there is no apply step.
 */
#include "app/MainWindow.h"
#include "app/Widgets.h"

#include <imgui.h>

void drawAdvancedTab(const MainWindowContext& context) {
    MainWindowState& state = context.state;
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - 54);
    ImGui::InputInt("Workers", &state.workers, 1, 100);
    // Typed text and the minus button can both go below zero, so -5 becomes 0 within the same
    // frame.
    if (state.workers < 0) state.workers = 0;
    ImGui::PopItemWidth();
    ImGui::Dummy(ImVec2(4, 0));

    GroupPanel action = beginGroupPanel("Action");
    ImGui::Checkbox("Auto-close", &state.autoClose);
    ImGui::Dummy(ImVec2(0, 4));
    endGroupPanel(action);

    GroupPanel colors = beginGroupPanel("Colors");
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - 54);
    BrowseOpenField(context.app.dialogs, "##colors", state.colorsPath, {{"BlockColor Files", "conf"}}, "");
    ImGui::PopItemWidth();
    ImGui::Dummy(ImVec2(0, 4));
    endGroupPanel(colors);
}
