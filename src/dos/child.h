// What every start of a child program shares.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The shell's own environment, entry by entry.
std::vector<std::string> OwnEnvironment();
// Pointers for an exec call, ending in a null pointer.
std::vector<char*> PointersTo(std::vector<std::string>& strings);
// In the child, between fork and exec: default actions and no blocked
// signals, since what the shell ignores would stay ignored after exec.
void ResetChildSignals();
// In the child, after exec failed: the error to the parent, then the end.
[[noreturn]] void ReportExecFailure(int errorPipe);
// In the parent: the exec error the child sent, or 0 once exec closed the pipe.
int ReadStartError(int errorPipe);
// waitpid, again after a signal; the status, or -1 when the child has not ended.
int WaitForChild(pid_t pid, int flags);
// The child's wait status once it has ended, or -1 while it runs; what is
// left in its group when it ends is killed, so that a run leaves nothing
// behind. One that stopped is continued with its group: nobody could
// continue it later, and the shell would wait for ever.
int PollChildEnd(pid_t pid, pid_t group);
// Sends the signal to the child and its group, with a SIGCONT so that a
// stopped one sees it; what is still there after the grace is killed, and
// what is left in the group once the child ends. Reaps the child and
// returns its wait status.
int EndChild(pid_t pid, pid_t group, int signal, int graceMs);
// The shell's terminal went away: the child's process group gets the
// hang-up a closing terminal would give, a stopped child is woken to see
// it, and one still there after a short grace is killed. Reaps the child.
void EndChildOnHangUp(pid_t pid, pid_t group);
