#pragma once

#include <optional>

#include "batch/formats/jpeg/jpeg_tables.h"

// The quality a JPEG is written at when its own cannot be estimated: high
// enough that a rescaled copy is not visibly worse than a typical source.
constexpr int kFallbackJpegQuality = 90;

// Estimates the quality (1 to 100) that produced these tables, as
// ImageMagick does: two sums over the tables are compared with those of
// libjpeg's tables at each quality. Nothing when the tables match no quality
// closely enough.
std::optional<int> EstimateJpegQuality(const JpegTables& tables);
