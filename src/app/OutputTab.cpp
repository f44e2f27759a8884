#include "app/MainWindow.h"
#include "app/Widgets.h"

#include <imgui.h>

namespace {

std::vector<std::string> texts(const auto& labels) { return {std::begin(labels), std::end(labels)}; }

void drawSlicePanel(MainWindowState& state) {
    GroupPanel panel = beginGroupPanel("Slice");
    ImGui::Checkbox("###slice_on", &state.sliceOn);
    ImGui::SameLine();
    ImGui::BeginDisabled(!state.sliceOn);
    ImGui::SetNextItemWidth(-1);
    ImGui::InputInt("###slice", &state.slice, 1, 8);
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::EndDisabled();
    endGroupPanel(panel);
}

void drawOptionsPanel(MainWindowState& state) {
    GroupPanel panel = beginGroupPanel("Options");
    ImGui::Checkbox("Night", &state.night);
    ImGui::SameLine();
    ImGui::Checkbox("Cave mode", &state.caveMode);
    ImGui::Checkbox("Height gradient", &state.heightGradient);
    ImGui::SameLine();
    ImGui::Checkbox("Opaque", &state.opaque);
    ImGui::Dummy(ImVec2(0, 4));
    endGroupPanel(panel);
}

// "Image" names the picture to write, "Map" the folder of region pictures, "Web map" the
// folder of a zoomable map; all edit the same text.
void drawOutputPanel(const MainWindowContext& context) {
    MainWindowState& state = context.state;
    GroupPanel panel = beginGroupPanel("Output");
    ImGui::SetNextItemWidth(-1);
    ListCombo("##output_type", state.outputTypeIndex, texts(outputTypeLabels));
    if (state.outputTypeIndex == 1 || state.outputTypeIndex == 2)
        BrowseFolderField(context.app.dialogs, "###output", state.outputPath);
    else
        BrowseSaveField(context.app.dialogs, "###output", state.outputPath, {{"Image", "png"}}, "", "");
    ImGui::Dummy(ImVec2(0, 4));
    endGroupPanel(panel);
}

} // namespace

void drawOutputTab(const MainWindowContext& context) {
    MainWindowState& state = context.state;
    ImGui::SetNextItemWidth(-1);
    ListCombo("##type", state.modeIndex, texts(modeLabels));
    drawSlicePanel(state);
    drawOptionsPanel(state);
    drawOutputPanel(context);
}
