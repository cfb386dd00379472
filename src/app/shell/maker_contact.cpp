/*
 * Holds the maker's data given by the build and sets the head of the About box from it, leaving no
 * stray separator when a part is empty.
 */
#include "app/shell/maker_contact.hpp"

#include "foundation/text/format.hpp"

namespace kv {

const MAKER_CONTACT& MakerContact() {
    static const MAKER_CONTACT contact{KV_COMPANY_NAME, KV_LEGAL_NOTICE, KV_MAKER_NAME,
                                       KV_MAKER_WEB,    KV_MAKER_PHONE,  KV_SUPPORT_EMAIL};
    return contact;
}

std::string AboutHeadText(std::string_view productName, std::string_view version) {
    const MAKER_CONTACT& contact = MakerContact();
    std::string legal(contact.companyName);
    if (!legal.empty() && !contact.legalNotice.empty()) {
        legal += ", ";
    }
    legal += contact.legalNotice;
    // With company and notice both empty the last line is blank: "P" and "1.0" give "P", "Version
    // 1.0" and an empty line.
    return FormatString("%s\nVersion %s\n%s", std::string(productName), std::string(version),
                        legal);
}

} // namespace kv
