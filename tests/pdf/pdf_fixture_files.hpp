/*
 * Builds a complete PDF in memory as one string. Object bodies are first collected in number
 * order, then written out while their byte offsets are noted, and those offsets become the
 * cross-reference table that closes the file.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kv {

// Small PDF files written by hand: one content stream per page, an optional
// /Rotate, Helvetica as font F1 and a 2 × 2 grey image as Im1.
struct PDF_FIXTURE_PAGE {
    std::string content;
    double width = 612;
    double height = 792;
    int rotate = 0;
};

inline std::string PdfFixture(const std::vector<PDF_FIXTURE_PAGE>& pages) {
    std::vector<std::string> objects;
    std::string kids;
    // Objects 1 to 4 are the catalog, page tree, font and image, so page i is object 5 + 2i and
    // its content stream 6 + 2i: the second page is 7, its stream 8.
    const int firstPage = 5;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        kids += std::to_string(firstPage + 2 * i) + " 0 R ";
    }
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " +
                      std::to_string(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // The push order fixes the object numbers, since the body at index i is written as object i +
    // 1; the references 2 0 R, 3 0 R and 4 0 R depend on it.
    objects.push_back(
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
        "/BitsPerComponent 8 /Length 4 >>\nstream\n\x10\x80\x80\x10\nendstream");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PDF_FIXTURE_PAGE& page = pages[i];
        char box[96];
        std::snprintf(box, sizeof box, "[0 0 %g %g]", page.width, page.height);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) +
                          " /Rotate " + std::to_string(page.rotate) + " /Contents " +
                          std::to_string(firstPage + 2 * i + 1) +
                          " 0 R /Resources << /Font << /F1 3 0 R >> /XObject << /Im1 4 0 R >> "
                          ">> >>");
        // Length counts the content alone, not the line break added before endstream.
        objects.push_back("<< /Length " + std::to_string(page.content.size()) + " >>\nstream\n" +
                          page.content + "\nendstream");
    }
    std::string file = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    // The extra entry is object 0, the head of the free list.
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[24];
        // Each entry must be exactly 20 bytes, including the space before the line break.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        file += line;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

} // namespace kv
