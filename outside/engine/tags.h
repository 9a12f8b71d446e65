// The short tag a virus is known by in the virus list and on the remover's
// command line ("[Kestrel]"), from the engine's signature name.
#pragma once

#include <string>
#include <string_view>

constexpr size_t kMaxTagLength = 8;

// The last "."-separated part of the name, up to its first "-", cut to 8
// characters: "Zorvalink.Demo.Kestrel-1" gives "Kestrel",
// "Win.Test.EICAR_HDB-1" gives "EICAR_HD". Never empty, never holding a
// bracket or a blank.
std::string TagOfVirus(std::string_view virusName);

// A tag as given to the remover, "[Kestrel]" or "Kestrel", against a
// virus's own tag; letters compare without regard to case.
bool TagMatches(std::string_view given, std::string_view tag);
