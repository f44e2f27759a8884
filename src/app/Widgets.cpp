/*
 * Builds the window's shared ImGui widgets: a combo box over a list of strings, text fields with a
 * file dialog, and titled frames. The three browse fields share one path: browseField draws the
 * field and reports the press, then runDialog fetches the choice and writes it into the caller's
 * text. A framed panel is a pair of calls around the content, with the GroupPanel carrying the
 * title's place from the first to the second.
 */
#include "app/Widgets.h"

#include "common/PrintableText.h"

#include <imgui_stdlib.h>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>

namespace {

using DialogCall = std::function<std::optional<std::string>()>;

// The main thread waits here until the user closes the dialog.
void runDialog(const DialogCall& dialog, std::string& text) {
    // The dialog runs on a thread of its own while get() waits for it; an exception thrown there
    // comes out here. No choice leaves the text as it was.
    std::future<std::optional<std::string>> task = std::async(std::launch::async, dialog);
    if (std::optional<std::string> chosen = task.get()) text = *chosen;
}

// The text field at the current item width, then the "Browse" button; true when pressed.
bool browseField(const char* label, std::string& text) {
    ImGui::BeginGroup();
    // Every field has a button called "Browse"; the label in the ID stack keeps them apart.
    ImGui::PushID(label);
    ImGui::InputText(label, &text);
    ImGui::SameLine();
    const bool pressed = ImGui::Button("Browse");
    ImGui::PopID();
    ImGui::EndGroup();
    return pressed;
}

// A dialog opened on a folder that does not exist shows nothing useful; start in the
// nearest existing folder of the text instead.
std::string existingFolderOf(const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Goes up one folder at a time: for "/data/maps/new.png", with only "/data" existing, it
    // returns "/data". A relative path with no existing part runs out and gives an empty string.
    for (fs::path folder(text); !folder.empty(); folder = folder.parent_path()) {
        // The error overloads do not throw, so a path that cannot be examined counts as no folder
        // and the search goes on upwards.
        if (fs::is_directory(folder, error)) return fs::absolute(folder, error).string();
        // The root is its own parent and would keep the loop running for ever.
        if (folder == folder.parent_path()) break;
    }
    return {};
}

} // namespace

// Returns whether the list is open, not whether the choice changed. An index outside the list
// shows an empty preview and is left as it is until the user picks an item.
bool ListCombo(const char* label, int& index, const std::vector<std::string>& items) {
    const bool empty = items.empty();
    const bool valid = !empty && index >= 0 && std::size_t(index) < items.size();
    ImGui::BeginDisabled(empty);
    // The temporary string lives until BeginCombo has returned, so the pointer stays valid for the
    // call.
    const bool open = ImGui::BeginCombo(label, valid ? printableText(items[std::size_t(index)]).c_str() : "");
    if (open) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Items with equal text would otherwise share one ID.
            ImGui::PushID(int(i));
            const bool selected = int(i) == index;
            if (ImGui::Selectable(printableText(items[i]).c_str(), selected)) index = int(i);
            if (selected) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    return open;
}

void BrowseFolderField(const FileDialogs& dialogs, const char* label, std::string& text) {
    if (!browseField(label, text)) return;
    // Only the folder field starts from the typed text; the other two open at the caller's default
    // folder.
    const std::string start = existingFolderOf(text);
    runDialog([&dialogs, start] { return dialogs.pickFolder(start); }, text);
}

void BrowseOpenField(const FileDialogs& dialogs, const char* label, std::string& text,
                     const std::vector<FileFilter>& filters, const std::string& defaultFolder) {
    if (!browseField(label, text)) return;
    runDialog([&dialogs, defaultFolder, filters] { return dialogs.openFile(defaultFolder, filters); }, text);
}

void BrowseSaveField(const FileDialogs& dialogs, const char* label, std::string& text,
                     const std::vector<FileFilter>& filters, const std::string& defaultFolder,
                     const std::string& defaultName) {
    if (!browseField(label, text)) return;
    runDialog([&dialogs, defaultFolder, defaultName, filters] { return dialogs.saveFile(defaultFolder, defaultName, filters); },
              text);
}

// Layout: the title sits h/2 in from the left, the frame starts h/2 below the panel's top
// (the middle of the title line) and h/8 in from both sides; h is the frame height.
GroupPanel beginGroupPanel(const char* title, ImVec2 size) {
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    // Read before the frame padding is set to zero, as the frame height includes it.
    const float h = ImGui::GetFrameHeight();
    // Opens the first of four nested groups; endGroupPanel closes all four, so each call needs its
    // counterpart in the same window.
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::BeginGroup();
    // An item without height that gives the panel its least width; a negative size.x takes all the
    // width available.
    ImGui::Dummy(ImVec2(size.x < 0 ? ImGui::GetContentRegionAvail().x : size.x, 0));
    ImGui::Dummy(ImVec2(h * 0.5f, 0));
    ImGui::SameLine(0, 0);
    ImGui::BeginGroup();
    ImGui::Dummy(ImVec2(h * 0.5f, 0));
    ImGui::SameLine(0, 0);
    ImGui::TextUnformatted(title);
    // The title's rectangle is kept because endGroupPanel must leave a gap for it in the frame.
    GroupPanel panel{ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax())};
    ImGui::SameLine(0, 0);
    ImGui::Dummy(ImVec2(0, h + spacing.y));
    ImGui::BeginGroup();
    // The content gets the normal padding and spacing back; the zeros served only the layout of
    // the panel.
    ImGui::PopStyleVar(2);

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Moves the window's right edge in, so widgets that fill the width stop short of the frame.
    // endGroupPanel adds the same amount back, which requires an unchanged frame height between
    // the two calls.
    window->ContentRegionRect.Max.x -= h * 0.5f;
    window->WorkRect.Max.x -= h * 0.5f;
    // Half a frame height is kept free on each side: with h = 20, a width of 200 becomes 180. A
    // negative width would mean alignment to the right edge to ImGui, hence the limit at 0.
    ImGui::PushItemWidth(std::max(0.0f, ImGui::CalcItemWidth() - h));
    return panel;
}

void endGroupPanel(const GroupPanel& panel) {
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    const float h = ImGui::GetFrameHeight();
    ImGui::PopItemWidth();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::EndGroup(); // content
    ImGui::EndGroup(); // title and content
    ImGui::SameLine(0, 0);
    ImGui::Dummy(ImVec2(h * 0.5f, 0));
    // Space below the content, less the item spacing already there: with h = 20 and a spacing of 4
    // it is 6.
    ImGui::Dummy(ImVec2(0, std::max(0.0f, h * 0.5f - spacing.y)));
    ImGui::EndGroup();

    // The rectangle of the group just closed; another item in between would replace it.
    const ImVec2 groupMin = ImGui::GetItemRectMin();
    const ImVec2 groupMax = ImGui::GetItemRectMax();
    const ImRect frame(ImVec2(groupMin.x + h / 8, groupMin.y + h / 2), ImVec2(groupMax.x - h / 8, groupMax.y));
    const float titleLeft = panel.title.Min.x - spacing.x;
    const float titleRight = panel.title.Max.x + spacing.x;
    // The frame is drawn three times, each clipped to one side of the title, so the title
    // interrupts the top edge.
    const ImRect pieces[] = {
        ImRect(ImVec2(-FLT_MAX, -FLT_MAX), ImVec2(titleLeft, FLT_MAX)),
        ImRect(ImVec2(titleRight, -FLT_MAX), ImVec2(FLT_MAX, FLT_MAX)),
        ImRect(ImVec2(titleLeft, panel.title.Max.y), ImVec2(titleRight, FLT_MAX)),
    };
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Border);
    for (const ImRect& piece : pieces) {
        // The last argument intersects the piece with the current clip, so the frame cannot show
        // outside a scrolled window.
        drawList->PushClipRect(piece.Min, piece.Max, true);
        drawList->AddRect(frame.Min, frame.Max, colour, h / 8, 0, 1.0f);
        drawList->PopClipRect();
    }
    ImGui::PopStyleVar(2);

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->ContentRegionRect.Max.x += h * 0.5f;
    window->WorkRect.Max.x += h * 0.5f;
    // Closes the outermost group, so the whole panel counts as one item for the layout that
    // follows.
    ImGui::EndGroup();
}
