/*
 * Lays out the whole window anew each frame from the shared state: a child area with the tabs,
 * then the Render button, the last job's outcome and the progress window. The outcome text is
 * built once, before the tabs, because its wrapped height decides how much room they get. Pressing
 * Render clears the stored outcome and queues a job; text appears again once the state holds a new
 * outcome.
 */
#include "app/MainWindow.h"

#include "app/DesktopOpen.h"
#include "app/MapView.h"
#include "app/control/RenderRequest.h"
#include "app/control/WorldInfoLoad.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>

namespace {

// Counters and the old outcome are cleared before the push, so the reset cannot wipe what the new
// job reports. The options also reach the queue ahead of their job. The map may be null.
void startRender(const MainWindowContext& context) {
    MainWindowState& state = context.state;
    ImGui::OpenPopup("rendering");
    context.counters.restart();
    state.outcome.reset();
    context.queue.setOptions(buildRenderOptions(state));
    context.queue.push(makeRenderJob(state, selectedDimensionId(state)));
    if (context.map) requestMapRender(*context.map);
}

std::string outcomeLine(const MainWindowState& state) {
    if (!state.outcome) return {};
    std::error_code ignored;
    return outcomeText(*state.outcome, std::filesystem::absolute("log.txt", ignored).string());
}

bool canOpenOutcome(const MainWindowState& state) {
    // In the frame of a Render press the outcome is already reset while its old text is still
    // drawn; the null test here keeps drawOutcome from reading it.
    return state.outcome && state.outcome->kind == JobOutcome::Kind::Rendered;
}

// Until the next press: what the last job did, and a button that shows its pictures.
void drawOutcome(const MainWindowState& state, const std::string& text) {
    if (text.empty()) return;
    if (canOpenOutcome(state)) {
        if (ImGui::Button("Open")) openWithDesktop(state.outcome->output);
        ImGui::SameLine();
    }
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
}

// The Render button and the outcome stay at the bottom, always visible; the tabs above
// them scroll when the window is too small for them.
float footerHeight(const MainWindowState& state, const std::string& outcome) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // Must match what drawMainWindow places below the tabs: a spacer of 10, the button and the gap
    // before each. With gaps of 4 and a frame height of 19 this gives 37; an outcome 26 high
    // raises it to 67.
    float height = 10 + style.ItemSpacing.y * 2 + ImGui::GetFrameHeight();
    if (outcome.empty()) return height;
    float wrapWidth = ImGui::GetContentRegionAvail().x;
    if (canOpenOutcome(state)) wrapWidth -= ImGui::CalcTextSize("Open").x + style.FramePadding.x * 2 + style.ItemSpacing.x;
    // A negative wrap width would turn wrapping off, hence the floor of 1.
    const float textHeight = ImGui::CalcTextSize(outcome.c_str(), nullptr, false, std::max(1.0f, wrapWidth)).y;
    return height + style.ItemSpacing.y + std::max(textHeight, ImGui::GetFrameHeight());
}

void drawTabs(const MainWindowContext& context) {
    if (!ImGui::BeginTabBar("options")) return;
    if (ImGui::BeginTabItem("Input")) {
        drawInputTab(context);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Output")) {
        drawOutputTab(context);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Advanced")) {
        drawAdvancedTab(context);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Map")) {
        drawMapTab(context);
        ImGui::EndTabItem();
    } else {
        noteMapTabHidden(context);
    }
    ImGui::EndTabBar();
}

} // namespace

void drawMainWindow(const MainWindowContext& context) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                       ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse;
    ImGui::Begin("Cartolux", nullptr, flags);
    const std::string outcome = outcomeLine(context.state);
    // A negative height leaves that many pixels free below the child.
    ImGui::BeginChild("tabs", ImVec2(0, -footerHeight(context.state, outcome)));
    drawTabs(context);
    ImGui::EndChild();
    ImGui::Dummy(ImVec2(0, 10));
    ImGui::BeginDisabled(!canRender(context.state) || !pictureOptionsProblem(context.state).empty());
    if (ImGui::Button("Render", ImVec2(-1, 0))) startRender(context);
    ImGui::EndDisabled();
    drawOutcome(context.state, outcome);
    drawProgressWindow(context);
    ImGui::End();
    ImGui::PopStyleVar();
}
