/*
 * Builds failed outcomes and turns any outcome into one line of text for the window.
 */
#include "app/control/JobOutcome.h"

#include <fmt/format.h>

// The kind stays at its default, Failed; chunks and seconds stay 0.
JobOutcome JobOutcome::failure(std::string message) {
    JobOutcome outcome;
    outcome.message = std::move(message);
    return outcome;
}

std::string outcomeText(const JobOutcome& outcome, const std::string& logFile) {
    switch (outcome.kind) {
    case JobOutcome::Kind::Rendered:
        return fmt::format("Rendered {} chunks to {} in {:.1f} s", outcome.chunks, outcome.output, outcome.seconds);
    case JobOutcome::Kind::Aborted:
        return fmt::format("Render aborted after {:.1f} s", outcome.seconds);
    // Leaves the switch for the failure text below, so every path returns a string.
    case JobOutcome::Kind::Failed: break;
    }
    return fmt::format("Render failed: {}. See {}", outcome.message, logFile);
}
