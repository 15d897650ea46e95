/*
 * Fills five fields of a BatchRequest from the user's input and leaves the others, such as the
 * presets, as BatchRequest sets them.
 */
#include "batch/run/request_from_texts.h"

#include "batch/base/whole_number.h"

BatchRequest RequestFromTexts(const wxString& source, const wxString& destination,
                              const wxString& width, const wxString& height, SizeMode mode)
{
    BatchRequest request;
    request.source = source;
    request.destination = destination;
    request.width = ParseWholeNumber(width);
    request.height = ParseWholeNumber(height);
    request.mode = mode;
    return request;
}
