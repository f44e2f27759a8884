#include "app/MainWindow.h"
#include "app/control/RemainingTime.h"

#include <imgui.h>

namespace {

void drawCounts(const ProgressCounters& counters) {
    const int firstDone = counters.firstDone, firstTotal = counters.firstTotal;
    const int secondDone = counters.secondDone, secondTotal = counters.secondTotal;
    const float first = progressFraction(firstDone, firstTotal);
    const float second = progressFraction(secondDone, secondTotal);
    ImGui::ProgressBar(first, ImVec2(200, 20));
    ImGui::ProgressBar(second, ImVec2(200, 20));
    ImGui::Text("%d/%d", firstDone, firstTotal);
    ImGui::SameLine(100);
    ImGui::Text("%d/%d", secondDone, secondTotal);
    ImGui::TextUnformatted(remainingTimeText(first, second, counters.elapsedSeconds()).c_str());
}

} // namespace

// Modal from the Render press until the queue is idle. Closing it takes the job's outcome
// into the window; with "Auto-close" the program then ends after this frame.
void drawProgressWindow(const MainWindowContext& context) {
    ImGui::SetNextWindowSize(ImVec2(220, 160));
    ImGui::SetNextWindowPos(ImVec2(50, 50));
    if (!ImGui::BeginPopupModal("rendering", nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove)) return;
    ImGui::TextUnformatted("Rendering...");
    drawCounts(context.counters);
    if (ImGui::Button("Abort")) context.queue.abort();
    if (context.queue.isIdle()) {
        ImGui::CloseCurrentPopup();
        if (auto outcome = context.queue.takeOutcome()) context.state.outcome = std::move(outcome);
        if (context.state.autoClose) context.app.running = false;
    }
    ImGui::EndPopup();
}
