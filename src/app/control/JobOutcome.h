#pragma once
// How a render job ended, as the main window reports it under the Render button until the
// next press.

#include <string>

struct JobOutcome {
    enum class Kind { Rendered, Aborted, Failed };

    Kind kind = Kind::Failed;
    std::string output;   // the written picture or folder
    int chunks = 0;       // chunks composed into the pictures
    double seconds = 0;   // time spent in the worker
    std::string message;  // why the job failed

    static JobOutcome failure(std::string message);
};

// "Rendered N chunks to PATH in T s", "Render aborted after T s", or the failure with
// the log file to read.
std::string outcomeText(const JobOutcome& outcome, const std::string& logFile);
