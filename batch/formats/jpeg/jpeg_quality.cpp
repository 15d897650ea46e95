#include "batch/formats/jpeg/jpeg_quality.h"

#include <vector>

namespace {

// The two numbers the estimate compares: a few telling entries (two of the
// luminance table, and for colour the first and last of the chrominance
// table), and the sum of every entry of every table.
struct TableSums {
    long probe = 0;
    long total = 0;
};

TableSums SumsOf(const JpegTables& tables, bool colour)
{
    TableSums sums;
    for (const auto& table : tables.quant)
        if (table)
            for (unsigned value : *table)
                sums.total += value;
    const auto& luma = *tables.quant[0];
    sums.probe = luma[2] + luma[53];
    if (colour) {
        const auto& chroma = *tables.quant[1];
        sums.probe += chroma[0] + chroma[63];
    }
    return sums;
}

// libjpeg's sums at qualities 1 to 100, computed once.
const std::vector<TableSums>& ReferenceSums(bool colour)
{
    static const auto build = [](bool forColour) {
        std::vector<TableSums> sums;
        for (int quality = 1; quality <= 100; ++quality)
            sums.push_back(SumsOf(StandardJpegTables(quality, forColour), forColour));
        return sums;
    };
    static const std::vector<TableSums> colourSums = build(true);
    static const std::vector<TableSums> greySums = build(false);
    return colour ? colourSums : greySums;
}

}  // namespace

std::optional<int> EstimateJpegQuality(const JpegTables& tables)
{
    if (!tables.quant[0])
        return std::nullopt;
    const bool colour = tables.quant[1].has_value();
    const TableSums actual = SumsOf(tables, colour);
    const std::vector<TableSums>& reference = ReferenceSums(colour);

    // Walk up from the coarsest tables to the first quality whose tables are
    // no coarser than these. Above 50 a near miss still counts: the steps
    // between qualities are small there.
    for (int i = 0; i < 100; ++i) {
        if (actual.probe < reference[i].probe && actual.total < reference[i].total)
            continue;
        if ((actual.probe <= reference[i].probe && actual.total <= reference[i].total) || i >= 50)
            return i + 1;
        return std::nullopt;
    }
    return std::nullopt;
}
