/*
 * Packs a list of paths into the one byte string a start sends another, unpacks it, and checks its
 * size limits.
 */
#include "app/instance_message.h"

#include <algorithm>

std::string EncodePaths(const std::vector<std::string>& paths)
{
    std::string message;
    for (const std::string& path : paths) {
        message += path;
        message += '\0';
    }
    return message;
}

std::vector<std::string> DecodePaths(const std::string& message)
{
    std::vector<std::string> paths;
    size_t start = 0;
    // Bytes after the last NUL are dropped, but empty paths survive: "a", NUL, NUL gives "a" and
    // "".
    for (size_t end; (end = message.find('\0', start)) != std::string::npos; start = end + 1)
        paths.push_back(message.substr(start, end - start));
    return paths;
}

bool IsAcceptedMessage(const std::string& message)
{
    return message.size() <= kLargestMessage &&
           static_cast<size_t>(std::count(message.begin(), message.end(), '\0')) <= kMostPaths;
}

std::string FramedMessage(const std::string& message)
{
    std::string framed;
    // Highest byte first: a length of 258 becomes 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8)
        framed += static_cast<char>((message.size() >> shift) & 0xff);
    return framed + message;
}

bool ReadMessageSize(const char (&header)[kMessageHeaderSize], size_t& size)
{
    size = 0;
    // The cast keeps a byte above 0x7f from being sign-extended.
    for (char byte : header)
        size = size << 8 | static_cast<unsigned char>(byte);
    return size <= kLargestMessage;
}
