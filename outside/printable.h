// Text from outside (a path, a daemon's answer, a record) made safe to
// show: every control byte becomes "?", so nothing written reaches a
// terminal as a command.
#pragma once

#include <string>
#include <string_view>

std::string PrintableText(std::string_view text);
