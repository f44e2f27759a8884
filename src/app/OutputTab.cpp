#include "app/MainWindow.h"
#include "app/Widgets.h"
#include "app/control/RenderRequest.h"

#include <imgui.h>
#include <imgui_stdlib.h>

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
    ImGui::SameLine();
    ImGui::Checkbox("Relief", &state.relief);
    ImGui::SameLine();
    ImGui::Checkbox("Biome colours", &state.biomeColors);
    ImGui::Checkbox("Height gradient", &state.heightGradient);
    ImGui::SameLine();
    ImGui::Checkbox("Opaque", &state.opaque);
    ImGui::Dummy(ImVec2(0, 4));
    endGroupPanel(panel);
}

// The area and background fields show what is wrong with them in red; Render waits until
// they are mended (see MainWindow.cpp). The scale applies to images only.
// A check box and the text field it switches on, the field starting at `fieldX`.
void switchedTextField(const char* label, bool& on, const char* id, const char* hint, std::string& text, float fieldX) {
    ImGui::Checkbox(label, &on);
    ImGui::SameLine(fieldX);
    ImGui::SetNextItemWidth(-1);
    ImGui::BeginDisabled(!on);
    ImGui::InputTextWithHint(id, hint, &text);
    ImGui::EndDisabled();
}

void drawPicturePanel(MainWindowState& state) {
    GroupPanel panel = beginGroupPanel("Picture");
    const float labelWidth = ImGui::CalcTextSize("Background").x + ImGui::GetFrameHeight() + 12;
    switchedTextField("Area", state.areaOn, "###area", "X1,Z1,X2,Z2 (blocks)", state.area, labelWidth);
    switchedTextField("Background", state.backgroundOn, "###background", "RRGGBB", state.background, labelWidth);
    ImGui::BeginDisabled(state.outputTypeIndex != 0);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Scale");
    ImGui::SameLine(labelWidth);
    ImGui::SetNextItemWidth(-1);
    ListCombo("###scale", state.scaleIndex, texts(pictureScaleLabels));
    ImGui::EndDisabled();
    if (std::string problem = pictureOptionsProblem(state); !problem.empty()) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(ImVec4(1.0f, 0.35f, 0.35f, 1.0f), "%s", problem.c_str());
        ImGui::PopTextWrapPos();
    }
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
    // Last, so that the panels above keep their places.
    drawPicturePanel(state);
}
