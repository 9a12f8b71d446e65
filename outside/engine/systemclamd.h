// The clamd the distribution runs with the system's databases. Loading
// ClamAV's millions of signatures costs every run seconds and much memory;
// the daemon holds them once. So when no engine is named (no ZORVALIN_CLAMD,
// no ZORVALIN_DATABASES) a run looks for it in its configuration file and
// scans through it when it answers at once, else in the program, and its
// report head says which. ZORVALIN_CLAMD_AUTO=0 turns the search off.
#pragma once

#include <string>
#include <string_view>

#include "outside/engine/engine.h"

// The wait for the system's daemon to answer PING: one that is slower is
// not used for this run, which then scans in the program.
constexpr int kSystemClamdAnswerSeconds = 2;

// Where clamd.conf names the daemon: LocalSocket, else TCPAddr:TCPSocket
// (the loopback when no TCPAddr, or one listening on every address, is
// given). "" when it names neither, or is the unedited example that clamd
// itself refuses.
std::string ClamdAddressInConfig(std::string_view configText);

// From the first configuration file that exists: ZORVALIN_CLAMD_CONF when
// it is set, else the distributions' own (/etc/clamav/clamd.conf,
// /etc/clamd.d/scan.conf, /etc/clamd.conf). Empty when there is none, it
// names no daemon, or ZORVALIN_CLAMD_AUTO is 0, "no" or "off".
FoundClamd FindSystemClamd();

// Uses the daemon found when none is named and it answers PING within
// kSystemClamdAnswerSeconds: its address becomes `settings.Clamd`, and our
// own signature files, which the system's databases never hold, move to
// the extra databases searched beside it. Otherwise the run stays in the
// program and `settings.SystemClamd.Problem` says why.
void ChooseSystemClamd(EngineSettings& settings);

// The report head's line on the system's daemon, "" when none was found.
std::string SystemClamdLine(const EngineSettings& settings);
