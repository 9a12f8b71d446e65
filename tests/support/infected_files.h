// Test files that the signature databases of the outside programs detect.
// The markers are kept as hex and decoded at run time, so neither the
// sources nor the test program match a signature themselves.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>

struct TestMarker {
  const char* Kind;       // as tests name it
  const char* VirusName;  // as the database reports it
  const char* Hex;
};

inline const TestMarker kTestMarkers[] = {
    {"Eicar", "Zorvalink.Test.Eicar-1", "45494341522d5354414e444152442d414e544956495255532d544553542d46494c4521"},
    {"Kestrel", "Zorvalink.Demo.Kestrel-1", "5a5644454d4f2d4b45535452454c2d37463341"},
    {"Marmot", "Zorvalink.Demo.Marmot-1", "5a5644454d4f2d4d41524d4f542d32423931"},
    {"Quokka", "Zorvalink.Demo.Quokka-1", "5a5644454d4f2d51554f4b4b412d43343045"},
    {"Ocelot", "Zorvalink.Demo.Ocelot-1", "5a5644454d4f2d4f43454c4f542d39334437"},
    {"Wombat", "Zorvalink.Demo.Wombat-1", "5a5644454d4f2d574f4d4241542d35453238"},
    // Only in the extra database, ZORVALIN.DAT.
    {"Tapir", "Zorvalink.Extra.Tapir-1", "5a5645585452412d54415049522d35314332"},
};

inline const TestMarker& FindTestMarker(const std::string& kind) {
  for (const auto& marker : kTestMarkers)
    if (kind == marker.Kind) return marker;
  throw std::invalid_argument("no test marker " + kind);
}

// The marker's bytes, e.g. MarkerText("Kestrel").
inline std::string MarkerText(const std::string& kind) {
  std::string hex = FindTestMarker(kind).Hex, bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

inline std::string VirusNameOf(const std::string& kind) { return FindTestMarker(kind).VirusName; }

// Writes dir/name holding the marker between ordinary text; returns its path.
inline std::string WriteInfected(const std::string& dir, const std::string& name, const std::string& kind) {
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << "Some text before. " << MarkerText(kind) << " Some text after.\n";
  return path;
}

// The marker only inside a base64 mail attachment, so it is found only when
// the scanner opens containers.
inline std::string WriteMailed(const std::string& dir, const std::string& name, const std::string& kind) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string plain = "Attached: " + MarkerText(kind) + " end.", encoded;
  for (size_t i = 0; i < plain.size(); i += 3) {
    unsigned long group = static_cast<unsigned char>(plain[i]) << 16;
    if (i + 1 < plain.size()) group |= static_cast<unsigned char>(plain[i + 1]) << 8;
    if (i + 2 < plain.size()) group |= static_cast<unsigned char>(plain[i + 2]);
    encoded += kDigits[(group >> 18) & 63];
    encoded += kDigits[(group >> 12) & 63];
    encoded += i + 1 < plain.size() ? kDigits[(group >> 6) & 63] : '=';
    encoded += i + 2 < plain.size() ? kDigits[group & 63] : '=';
  }
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary)
      << "From: a@example.com\r\nTo: b@example.com\r\nSubject: files\r\nMIME-Version: 1.0\r\n"
         "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n"
         "--XX\r\nContent-Type: text/plain\r\n\r\nHello\r\n"
         "--XX\r\nContent-Type: application/octet-stream\r\n"
         "Content-Disposition: attachment; filename=\"a.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
      << encoded << "\r\n--XX--\r\n";
  return path;
}

inline std::string WriteClean(const std::string& dir, const std::string& name, const std::string& text = "Nothing to see.\n") {
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}
