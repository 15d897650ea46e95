#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What one start of the window program hands another: its paths, each ended
// by a NUL, after the length of the whole in four bytes (big-endian). The
// holder answers kReceipt once it has them.

constexpr size_t kMessageHeaderSize = 4;
constexpr char kReceipt[] = "taken";

std::string EncodePaths(const std::vector<std::string>& paths);
std::vector<std::string> DecodePaths(const std::string& message);

// The message with its length before it.
std::string FramedMessage(const std::string& message);
// The length a header announces; false for one beyond any list of paths.
bool ReadMessageSize(const char (&header)[kMessageHeaderSize], size_t& size);
