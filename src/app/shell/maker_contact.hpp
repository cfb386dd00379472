#pragma once

#include <string>
#include <string_view>

namespace kv {

// The maker's data the build states; each empty unless the build gives it,
// and an empty one is left out where it would show.
struct MAKER_CONTACT {
    std::string_view companyName;
    std::string_view legalNotice;
    std::string_view makerName;
    std::string_view webAddress;
    std::string_view telephone;
    std::string_view supportEmail;
};

const MAKER_CONTACT& MakerContact();

// The About box's first lines: "%s\nVersion %s\n%s" with the product, its
// version and the company and legal notice joined by ", " (either alone when
// the other is empty).
std::string AboutHeadText(std::string_view productName, std::string_view version);

} // namespace kv
