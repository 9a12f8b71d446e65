/*
 * Holds two switch tables and hands them out as spans, in which the tail parser looks up a name
 * and learns what may follow it.
 */
#include "outside/tail/switches.h"

namespace {

// Names are compared whole, so "A", "AV" and "AG" do not clash and the order of entries is free; a
// name must be in capitals, since the typed one is capitalised before the search.
const KnownSwitch kScanSwitches[] = {
    {"SUB", ArgumentKind::None},      {"A", ArgumentKind::None},        {"E", ArgumentKind::ExtensionList},
    {"NOMEM", ArgumentKind::None},    {"CHKHI", ArgumentKind::None},    {"M", ArgumentKind::None},
    {"D", ArgumentKind::None},        {"NLZ", ArgumentKind::None},      {"NPKL", ArgumentKind::None},
    {"EXT", ArgumentKind::Required},  {"MAINT", ArgumentKind::None},    {"MANY", ArgumentKind::None},
    {"FAST", ArgumentKind::None},     {"BELL", ArgumentKind::None},     {"FR", ArgumentKind::None},
    {"SP", ArgumentKind::None},       {"NOPAUSE", ArgumentKind::None},  {"REPORT", ArgumentKind::Required},
    {"CV", ArgumentKind::None},       {"CG", ArgumentKind::None},       {"CF", ArgumentKind::Required},
    {"AV", ArgumentKind::Optional},   {"RV", ArgumentKind::None},       {"AG", ArgumentKind::Optional},
    {"RG", ArgumentKind::None},       {"AF", ArgumentKind::Required},   {"RF", ArgumentKind::Required},
    {"CERTIFY", ArgumentKind::None},
};

const KnownSwitch kCleanSwitches[] = {
    {"GENERIC", ArgumentKind::None}, {"A", ArgumentKind::None},        {"E", ArgumentKind::ExtensionList},
    {"MAINT", ArgumentKind::None},   {"MANY", ArgumentKind::None},     {"FR", ArgumentKind::None},
    {"SP", ArgumentKind::None},      {"REPORT", ArgumentKind::Required}, {"RESTORE", ArgumentKind::Optional},
    {"SUB", ArgumentKind::None},     {"NOPAUSE", ArgumentKind::None},
};

}  // namespace

// The span points at an array that lives as long as the program, so callers may keep it.
std::span<const KnownSwitch> ScanSwitches() { return kScanSwitches; }

std::span<const KnownSwitch> CleanSwitches() { return kCleanSwitches; }
