/*
 * Turns net compare errors into report and list texts, and manages the lifetime of their causes
 * and of the job's errors record. ErrorReportText branches on the kind, because the first net word
 * is the NUT net for shorts and unmapped nets but the REF net for opens. Causes own an element
 * record that has to be assigned and destroyed through the element functions, hence the
 * handwritten copy operations. Component texts are looked up in the current job, so the job the
 * errors belong to must be current by then.
 */
#include "netlist/compare/compare_errors.hpp"

#include "board/elements/element_descriptor.hpp"
#include "board/elements/element_properties.hpp"
#include "board/job.hpp"
#include "board/store/net_names.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "view/texts/element_texts.hpp"

#include <algorithm>
#include <set>

namespace kv {

namespace {

// Report lines are kept below this column.
constexpr int kReportWidth = 80;

// Net words carry flags beside the id; they are stripped first, as the name lookup takes the plain
// id.
std::string WordText(std::int32_t word) {
    return NetNumberText(NetNumberOfWord(word));
}

std::string PointText(lPOINT point) {
    return FormatPointInUnits(point.x, point.y, " ", false);
}

} // namespace

const char* NetCompareErrorKindName(NetCompareErrorKind kind) {
    switch (kind) {
    case NetCompareErrorKind::kOpen:
        return "Open";
    case NetCompareErrorKind::kShort:
        return "Short";
    case NetCompareErrorKind::kUnmapped:
        return "Unmapped";
    case NetCompareErrorKind::kNoConnectOpen:
        return "N/C open";
    case NetCompareErrorKind::kNoConnectShort:
        return "N/C short";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "";
}

ERROR_CAUSE::ERROR_CAUSE(std::int32_t a, std::int32_t b, const ELEMENT_REC& record)
    : first(a), second(b) {
    AssignElementRecord(element, record);
}

// Declaring the copy operations suppresses the implicit moves, so a vector of causes that grows
// copies each record through here.
ERROR_CAUSE::ERROR_CAUSE(const ERROR_CAUSE& other) : first(other.first), second(other.second) {
    AssignElementRecord(element, other.element);
}

ERROR_CAUSE& ERROR_CAUSE::operator=(const ERROR_CAUSE& other) {
    if (this != &other) {
        first = other.first;
        second = other.second;
        AssignElementRecord(element, other.element);
    }
    return *this;
}

ERROR_CAUSE::~ERROR_CAUSE() {
    DestroyElementRecord(element);
}

// The job keeps ownership: the pointer dangles after DeleteNetCompareErrors or once the record is
// replaced.
NETCMP_ERRORS* CurrentNetCompareErrors(Job& job) {
    return job.netCompare.Get().errors.get();
}

void DeleteNetCompareErrors(Job& job) {
    job.netCompare.Get().errors.reset();
}

std::string ErrorReportText(const ERROR_DESC& error) {
    std::string text;
    const std::string nutPrefix = error.nets.empty() ? " :" : " " + WordText(error.nets[0]) + ":";
    switch (error.kind) {
    case NetCompareErrorKind::kShort: {
        // The words are one NUT net and its REF nets, so "(s)" needs at least three REF nets: 1 +
        // 3 = 4.
        text = nutPrefix + " **ERROR** Short" + (error.nets.size() >= 4 ? "(s)" : "") +
               " found.\n     Check following nets:";
        int column = 27;
        for (const std::int32_t word : error.nets) {
            const std::string name = WordText(word);
            text += " " + name;
            column += static_cast<int>(name.size()) + 1;
            // The break comes after the name that reaches the limit: at column 78 a 4-character
            // name gives 83 and is still written on this line.
            if (column >= kReportWidth) {
                text += "\n     ";
                column = 5;
            }
        }
        // A first id of -1 marks a shorted hole, which gets no cause line. Otherwise only the
        // first cause is named.
        if (!error.causes.empty() && error.causes[0].first != -1) {
            text += "\n     Possible cause: " + CauseElementText(error.causes[0]);
        }
        return text;
    }
    case NetCompareErrorKind::kUnmapped:
        return nutPrefix + " **ERROR** No corresponding net found";
    case NetCompareErrorKind::kNoConnectShort:
        return nutPrefix + " **ERROR** N/C short: " +
               (error.nets.size() > 1 ? WordText(error.nets[1]) : std::string());
    case NetCompareErrorKind::kOpen:
    case NetCompareErrorKind::kNoConnectOpen:
        break;
    }
    // The set sorts the NUT ids and drops repeats, which N/C opens have when several pads share a
    // net: 7, 3, 7 prints as 3 and 7.
    std::set<std::int32_t> ids;
    for (std::size_t i = 1; i < error.nets.size(); ++i) {
        ids.insert(NetNumberOfWord(error.nets[i]));
    }
    int column = 0;
    for (const std::int32_t id : ids) {
        const std::string name = NetNumberText(id);
        text += " " + name;
        column += static_cast<int>(name.size()) + 1;
        if (column >= kReportWidth) {
            text += "\n";
            column = 0;
        }
    }
    text += ": " + (error.nets.empty() ? std::string() : WordText(error.nets[0]));
    // Three words mean the REF net and at least two pads, so the dots tell that more points follow
    // the one printed.
    if (error.kind == NetCompareErrorKind::kNoConnectOpen && !error.causes.empty()) {
        text +=
            "  " + PointText(error.causes[0].element.point) + (error.nets.size() >= 3 ? "..." : "");
    }
    return text + "\n";
}

std::string CauseText(const ERROR_CAUSE& cause) {
    if (cause.first == -1) {
        return PointText(cause.element.point);
    }
    return NetNumberText(cause.first) + "..." + NetNumberText(cause.second);
}

std::string CauseElementText(const ERROR_CAUSE& cause) {
    std::string text = view::DescribeElement(cause.element, true);
    if (cause.element.props.get() != nullptr) {
        const std::string component =
            ComponentPinText(CurrentJob().board.properties, *cause.element.props.get());
        if (!component.empty()) {
            text += " " + component;
        }
    }
    return text;
}

} // namespace kv
