#pragma once
// Process-wide limit on open files: 512 permits. Every file the program opens takes a
// permit before opening and gives it back after closing, also when the open failed.
// FileSlot is the guard that makes the give-back automatic.

inline constexpr int fileSlotCount = 512;

void acquireFileSlot();
void releaseFileSlot();
int availableFileSlots();

class FileSlot {
public:
    FileSlot() { acquireFileSlot(); }
    ~FileSlot() { releaseFileSlot(); }
    FileSlot(const FileSlot&) = delete;
    FileSlot& operator=(const FileSlot&) = delete;
};
