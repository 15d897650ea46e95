/*
 * Reads a JPEG's header through libjpeg, and has libjpeg generate its standard quantization tables
 * for a quality, without coding any pixels. Both paths set up a libjpeg object with the jumping
 * error manager, copy what they need into plain structs, and destroy the object before returning.
 * The public functions at the end wrap these helpers, where a fatal libjpeg error turns into a
 * false result.
 */
#include "batch/formats/jpeg/jpeg_tables.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// jump back to the caller instead of letting it end the process.
struct JumpingErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void JumpOnError(j_common_ptr info)
{
    // Valid only because base is the first member, so err also points at the whole manager.
    std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

void UseJumpingErrors(JumpingErrorManager& errors)
{
    jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOnError;
    errors.base.emit_message = IgnoreMessage;
}

void CopyTables(JQUANT_TBL* const* from, JpegTables& to)
{
    for (int slot = 0; slot < JpegTables::kSlots; ++slot) {
        // An undeclared slot stays without a value; EstimateJpegQuality tells grey tables from
        // colour ones by whether slot 1 has one.
        if (!from[slot])
            continue;
        std::array<unsigned, 64> values{};
        for (int i = 0; i < 64; ++i)
            values[i] = from[slot]->quantval[i];
        to.quant[slot] = values;
    }
}

// The luma's sampling against that of chroma components sampled alike.
std::optional<Chroma> ChromaOf(const jpeg_decompress_struct& info)
{
    if (info.num_components == 1)
        return Chroma::None;
    if (info.num_components != 3 || info.jpeg_color_space != JCS_YCbCr)
        return std::nullopt;
    const jpeg_component_info* c = info.comp_info;
    // libjpeg accepts only factors from 1 to 4 when it reads the header, so no divisor is zero. A
    // ratio that is not whole, such as 3 to 2, has no Chroma to match.
    if (c[1].h_samp_factor != c[2].h_samp_factor || c[1].v_samp_factor != c[2].v_samp_factor ||
        c[0].h_samp_factor % c[1].h_samp_factor != 0 ||
        c[0].v_samp_factor % c[1].v_samp_factor != 0)
        return std::nullopt;
    // 4:2:0 stores luma at 2x2 and chroma at 1x1, giving across 2 and down 2.
    const int across = c[0].h_samp_factor / c[1].h_samp_factor;
    const int down = c[0].v_samp_factor / c[1].v_samp_factor;
    for (const Chroma chroma : {Chroma::Full, Chroma::HalfAcross, Chroma::HalfDown, Chroma::Quarter})
        if (FactorsOf(chroma).across == across && FactorsOf(chroma).down == down)
            return chroma;
    return std::nullopt;
}

// Kept apart from the public functions so that no object with a destructor
// lives in the frame that a libjpeg error jumps back to.
bool ReadHeaderInto(const Bytes& file, JpegHeader& header)
{
    jpeg_decompress_struct info;
    JumpingErrorManager errors;
    UseJumpingErrors(errors);
    info.err = &errors.base;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    if (read) {
        CopyTables(info.quant_tbl_ptrs, header.tables);
        header.size = {static_cast<long>(info.image_width), static_cast<long>(info.image_height)};
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info& component = info.comp_info[i];
            // Cross-multiplied to compare the ratios without dividing. 4:2:2 has maxima 2 and 1,
            // so a 1x1 chroma gives 2 against 1 and clears the flag; in 4:2:0 both sides are 2.
            header.evenSubsampling &=
                info.max_h_samp_factor * component.v_samp_factor ==
                info.max_v_samp_factor * component.h_samp_factor;
        }
        header.chroma = ChromaOf(info);
    }
    jpeg_destroy_decompress(&info);
    return read;
}

bool StandardTablesInto(int quality, bool colour, JpegTables& tables)
{
    jpeg_compress_struct info;
    JumpingErrorManager errors;
    UseJumpingErrors(errors);
    info.err = &errors.base;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // Baseline tables: every value capped at 255, as libjpeg writes by default.
    jpeg_set_quality(&info, quality, TRUE);
    CopyTables(info.quant_tbl_ptrs, tables);
    // jpeg_set_quality fills both slots whatever the colour; left in, the second would add to the
    // grey totals that EstimateJpegQuality compares.
    if (!colour)
        tables.quant[1].reset();
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::optional<JpegHeader> ReadJpegHeader(const Bytes& file)
{
    if (file.empty())
        return std::nullopt;
    JpegHeader header;
    if (!ReadHeaderInto(file, header))
        return std::nullopt;
    return header;
}

JpegTables StandardJpegTables(int quality, bool colour)
{
    JpegTables tables;
    StandardTablesInto(quality, colour, tables);
    return tables;
}
