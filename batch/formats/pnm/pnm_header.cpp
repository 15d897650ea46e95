/*
 * Recognises a PNM file by its first two bytes and parses the header's numbers to find where the
 * samples begin. One index moves through the bytes as the helpers consume them. Only the syntax is
 * checked here: zero sides or too large values are returned, and the callers must reject them.
 */
#include "batch/formats/pnm/pnm_header.h"

namespace {

// Beyond any size or sample value a header can honestly give, and far from
// overflowing when multiplied by a few.
constexpr long long kNumberCeiling = 1LL << 40;

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

void SkipSpaceAndComments(const Bytes& file, size_t& at)
{
    while (at < file.size()) {
        if (IsSpace(file[at])) {
            ++at;
        } else if (file[at] == '#') {
            while (at < file.size() && file[at] != '\n' && file[at] != '\r')
                ++at;
        } else {
            return;
        }
    }
}

// Once the number reaches the ceiling it stops growing, but its remaining digits are still
// consumed, so that the next number starts in the right place.
bool ReadNumber(const Bytes& file, size_t& at, long long& number)
{
    SkipSpaceAndComments(file, at);
    if (at >= file.size() || !IsDigit(file[at]))
        return false;
    number = 0;
    for (; at < file.size() && IsDigit(file[at]); ++at)
        if (number < kNumberCeiling)
            number = number * 10 + (file[at] - '0');
    return true;
}

}  // namespace

bool StartsLikePnm(const unsigned char* data, size_t size)
{
    return size >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6';
}

bool ParsePnmHeader(const Bytes& file, PnmHeader& header)
{
    if (!StartsLikePnm(file.data(), file.size()))
        return false;
    header = PnmHeader();
    header.format = file[1] - '0';
    size_t at = 2;
    // A bitmap's header has no such number, so this value stands.
    header.maxValue = 1;
    if (!ReadNumber(file, at, header.width) || !ReadNumber(file, at, header.height) ||
        (!header.IsBitmap() && !ReadNumber(file, at, header.maxValue)))
        return false;
    if (header.IsPlain()) {
        header.rasterStart = at;
        return true;
    }
    // Just one character is skipped, since the first sample itself may have the value of a space
    // or line feed.
    if (at >= file.size() || !IsSpace(file[at]))
        return false;
    header.rasterStart = at + 1;
    return true;
}
