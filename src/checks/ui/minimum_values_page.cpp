/*
 * Shows up to three option bits as check boxes and writes them back on confirmation. The bits are
 * unpacked into bools once, at construction; the exchange then works on the bools, and OnOK packs
 * them into the caller's parameters, which must outlive the page.
 */
#include "checks/ui/minimum_values_page.hpp"

#include "checks/params/dfm_parameters.hpp"
#include "checks/ui/rule_page_fields.hpp"
#include "foundation/ui/button_exchange.hpp"

#include <QCheckBox>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr std::uint32_t kInsideFrameBit = 1U << 0;
constexpr std::uint32_t kBolCheckBit = 1U << 2;
constexpr std::uint32_t kConnectedAreasBit = 1U << 4;

} // namespace

CSpacingParameters::CSpacingParameters(DFM_PARAMETERS& parameters, MinimumMode mode,
                                       QWidget* parent)
    : CPropertyPage("Options", parent), parameters_(parameters),
      insideFrame_(FlagBitsSet(parameters.options, kInsideFrameBit)),
      bolCheck_(FlagBitsSet(parameters.options, kBolCheckBit)),
      connectedAreas_(FlagBitsSet(parameters.options, kConnectedAreasBit)),
      insideFrameBox_(DfmCheckBox("1961", "Check only inside &frame")) {
    auto* layout = new QVBoxLayout(this);
    // The picture shows one measure, width or spacing, so the mode covering all gets none.
    if (mode != MinimumMode::kAll) {
        layout->addWidget(RulePicture(mode == MinimumMode::kFeature ? kFeatureWidthBitmap
                                                                    : kMinimumSpacingBitmap));
    }
    layout->addWidget(insideFrameBox_);
    // A feature width has no use for the spacing options. Both pointers stay null together, so
    // testing bolBox_ is enough for the pair.
    if (mode != MinimumMode::kFeature) {
        bolBox_ = DfmCheckBox("1962", "Check spacing against &BOL layer");
        connectedBox_ = DfmCheckBox("1963", "Check spacing for &connected copper areas");
        layout->addWidget(bolBox_);
        layout->addWidget(connectedBox_);
    }
    layout->addStretch();
}

void CSpacingParameters::DoDataExchange(DialogExchange& exchange) {
    DDX_Check(exchange, *insideFrameBox_, insideFrame_);
    if (bolBox_ != nullptr) {
        DDX_Check(exchange, *bolBox_, bolCheck_);
        DDX_Check(exchange, *connectedBox_, connectedAreas_);
    }
}

// Without the spacing boxes, bits 2 and 4 are written back as they were read at construction.
// Options of 21 with the frame box cleared become 20.
void CSpacingParameters::OnOK() {
    SetFlagBits(parameters_.options, kInsideFrameBit, insideFrame_);
    SetFlagBits(parameters_.options, kBolCheckBit, bolCheck_);
    SetFlagBits(parameters_.options, kConnectedAreasBit, connectedAreas_);
}

} // namespace kv
