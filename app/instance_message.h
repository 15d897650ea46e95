#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What one start of the window program hands another: its paths, each ended
// by a NUL, after the length of the whole in four bytes (big-endian). The
// holder answers kReceipt once it has them.

constexpr size_t kMessageHeaderSize = 4;
constexpr char kReceipt[] = "taken";

// The most a message may hold: far more than a command line can (a few MB
// in all on Linux, 32,767 characters on Windows), and little enough memory
// that a stranger announcing more costs nothing.
constexpr size_t kLargestMessage = 16u << 20;
constexpr size_t kMostPaths = 100000;

std::string EncodePaths(const std::vector<std::string>& paths);
std::vector<std::string> DecodePaths(const std::string& message);

// Whether `message` is one the holder takes: within both limits.
bool IsAcceptedMessage(const std::string& message);

// The message with its length before it.
std::string FramedMessage(const std::string& message);
// The length a header announces; false for one beyond kLargestMessage.
bool ReadMessageSize(const char (&header)[kMessageHeaderSize], size_t& size);
