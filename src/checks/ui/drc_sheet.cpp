/*
 * Shows the DRC settings for one engine and prepares the layers for a run. Each settings page
 * reads the CAM settings in its constructor, moves values between members and controls in
 * DoDataExchange and writes them back in OnOK. Controls an engine does not use are not created,
 * and their null pointers tell the later steps to leave those settings alone. After OK,
 * ShowDRCSheet marks the picked layers, records the macro statements from the stored settings and
 * has the choices checked. A true result tells the caller to start the engine.
 */
#include "checks/ui/drc_sheet.hpp"

#include "automation/option_texts.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/drc/drc_parameters.hpp"
#include "checks/ui/rule_page_fields.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/property_sheet.hpp"
#include "generate/ui/tool_pages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/run_options.hpp"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <vector>

namespace kv {

namespace {

constexpr int kMaxErrorsLimit = 100000;
constexpr double kLowestResolution = 0.005;
constexpr double kHighestResolution = 20.0;

// Treats the DRC lengths as consecutive 32-bit words starting at the trace to trace gap, so word 2
// lies 8 bytes after it. The DrcWord values therefore have to match the order of the fields in the
// settings.
SETTINGS_FIELD<std::int32_t> DrcWordField(DrcWord word) {
    return {settings::kDrcTraceToTrace.offset + word * sizeof(std::int32_t)};
}

struct LENGTH_FIELD {
    DrcWord word;
    const char* label;
};
// The order here is the order of the rows on the page. The array size has to follow the number of
// entries: a size that is too large would add zeroed entries with a null label.
constexpr std::array<LENGTH_FIELD, 10> kClearanceFields = {{
    {kDrcWordTraceToTrace, "&Trace to trace gap:"},
    {kDrcWordTraceToPad, "T&race to pad gap:"},
    {kDrcWordPadToPad, "&Pad to pad gap:"},
    {kDrcWordOutline, "&Outline to copper area:"},
    {kDrcWordDrillOuter, "Drill to outer &layers:"},
    {kDrcWordDrillOther, "Drill to oth&er layers:"},
    {kDrcWordDrillPlane, "Drill to plane la&yers:"},
    {kDrcWordDrillThermal, "Drill to t&hermal:"},
    {kDrcWordPadToMask, "Pad to &mask:"},
    {kDrcWordTraceToMask, "Trace to mas&k:"},
}};

struct RULE_BOX {
    DrcRuleBit bit;
    const char* text;
    // Shown only to the vector engine.
    bool vectorOnly;
};
// The four vector-only rules come last. The page also drops the silkscreen rule for the vector
// engine, so that engine gets ten boxes and each of the others seven.
constexpr std::array<RULE_BOX, 11> kRuleBoxes = {{
    {kDrcTraceToTraceGap, "Trace to trace gap", false},
    {kDrcTraceToPadGap, "Trace to pad gap", false},
    {kDrcPadToPadGap, "Pad to pad gap", false},
    {kDrcOutlineToCopper, "Outline to copper area", false},
    {kDrcAnnularRing, "Annular ring", false},
    {kDrcSoldermaskGap, "Soldermask", false},
    {kDrcSilkscreenToPad, "Silkscreen to pad gap", false},
    {kDrcPadToPadContact, "Pad to pad &contact", true},
    {kDrcCentrelineDisconnection, "Ce&nterline disconnection", true},
    {kDrcUnterminatedTraces, "&Unterminated traces", true},
    {kDrcTraceIntersections, "Trace &intersections", true},
}};

std::uint32_t Rules() {
    return CamSettings().Get(settings::kDrcRules);
}
// Changes one bit and keeps the rest. The rules page and the options page both store into this
// word, so neither may write it as a whole from an older copy.
void SetRule(std::uint32_t bit, bool on) {
    std::uint32_t rules = Rules();
    SetFlagBits(rules, bit, on);
    CamSettings().Set(settings::kDrcRules, rules);
}

// "Rules": the clearances and the rule switches the engine knows.
class CDRCRulesPage final : public CPropertyPage {
public:
    // The ten common lengths are always shown. Raster and contour add the silkscreen gap with its
    // choice of layer, contour alone adds mask to mask, and vector adds neither.
    explicit CDRCRulesPage(DrcEngineKind kind) : CPropertyPage("Rules"), kind_(kind) {
        auto* layout = new QHBoxLayout(this);
        auto* form = new QFormLayout;
        for (const LENGTH_FIELD& field : kClearanceFields) {
            lengths_.push_back(
                {field.word, new QLineEdit(this), CamSettings().Get(DrcWordField(field.word))});
            form->addRow(QString::fromUtf8(field.label), lengths_.back().edit);
        }
        if (kind_ != DrcEngineKind::kVector) {
            // Read here from kDrcSilkscreenGap but stored by OnOK through DrcWordField, so the
            // word and the field have to name the same place.
            lengths_.push_back({kDrcWordSilkscreen, new QLineEdit(this),
                                CamSettings().Get(settings::kDrcSilkscreenGap)});
            form->addRow(QStringLiteral("Sil&kscreen to pad gap:"), lengths_.back().edit);
            auto* against = new QGroupBox(QStringLiteral("Check Against"), this);
            auto* row = new QHBoxLayout(against);
            against_ = {new QRadioButton(QStringLiteral("CPx"), against),
                        new QRadioButton(QStringLiteral("MSx"), against)};
            row->addWidget(against_[0]);
            row->addWidget(against_[1]);
            // Any stored value other than zero selects the second button, and OnOK writes it back
            // as 1.
            againstIndex_ = CamSettings().Get(settings::kDrcSilkscreenAgainst) != 0 ? 1 : 0;
            form->addRow(against);
        }
        if (kind_ == DrcEngineKind::kContour) {
            maskToMask_ = CamSettings().Get(settings::kDrcMaskToMask);
            maskEdit_ = new QLineEdit(this);
            form->addRow(QStringLiteral("Mask to mask:"), maskEdit_);
        }
        layout->addLayout(form);
        auto* boxes = new QVBoxLayout;
        for (const RULE_BOX& rule : kRuleBoxes) {
            // The silkscreen box follows the silkscreen gap above, so the rule can be switched
            // only where its length can be edited.
            const bool silk = rule.bit == kDrcSilkscreenToPad;
            if ((rule.vectorOnly && kind_ != DrcEngineKind::kVector) ||
                (silk && kind_ == DrcEngineKind::kVector)) {
                continue;
            }
            auto* box = new QCheckBox(QString::fromUtf8(rule.text), this);
            rules_.push_back({rule.bit, box, (Rules() & rule.bit) != 0});
            boxes->addWidget(box);
        }
        boxes->addStretch();
        layout->addLayout(boxes);
    }

    // Stores only what the page shows. A rule without a box keeps its bit, so a raster run does
    // not lose the switches of the vector engine.
    void OnOK() override {
        for (const LENGTH& length : lengths_) {
            CamSettings().Set(DrcWordField(length.word), length.value);
        }
        for (const RULE& rule : rules_) {
            SetRule(rule.bit, rule.on);
        }
        // Without the radio buttons the index is still at its initial 0, and storing it would
        // overwrite the setting.
        if (against_[0] != nullptr) {
            CamSettings().Set(settings::kDrcSilkscreenAgainst,
                              static_cast<std::uint8_t>(againstIndex_));
        }
        // The same holds for mask to mask, whose member is loaded for the contour engine only.
        if (maskEdit_ != nullptr) {
            CamSettings().Set(settings::kDrcMaskToMask, maskToMask_);
        }
    }

protected:
    // The exchange writes into the elements of lengths_ and rules_, which are filled once in the
    // constructor. Values reach the settings only in OnOK.
    void DoDataExchange(DialogExchange& exchange) override {
        for (LENGTH& length : lengths_) {
            ExchangeLength(exchange, *length.edit, length.value, true);
        }
        if (maskEdit_ != nullptr) {
            ExchangeLength(exchange, *maskEdit_, maskToMask_, true);
        }
        for (RULE& rule : rules_) {
            DDX_Check(exchange, *rule.box, rule.on);
        }
        if (against_[0] != nullptr) {
            DDX_Radio(exchange, {against_[0], against_[1]}, againstIndex_);
        }
    }

private:
    struct LENGTH {
        DrcWord word;
        QLineEdit* edit;
        std::int32_t value;
    };
    struct RULE {
        std::uint32_t bit;
        QCheckBox* box;
        bool on;
    };

    DrcEngineKind kind_;
    std::vector<LENGTH> lengths_;
    std::vector<RULE> rules_;
    std::array<QRadioButton*, 2> against_{};
    int againstIndex_ = 0;
    QLineEdit* maskEdit_ = nullptr;
    std::int32_t maskToMask_ = 0;
};

// "Max Air Gap": one length that becomes all three gaps.
class CDRCHistPage final : public CPropertyPage {
public:
    // Starts from the trace to trace gap alone, although OnOK sets three. With stored gaps of 80,
    // 100 and 120 the field shows 80, and OK without an edit makes all three 80.
    CDRCHistPage()
        : CPropertyPage("Max Air Gap"), edit_(new QLineEdit(this)),
          gap_(CamSettings().Get(settings::kDrcTraceToTrace)) {
        auto* form = new QFormLayout(this);
        form->addRow(QStringLiteral("Max air gap:"), edit_);
    }
    void OnOK() override {
        for (const DrcWord word : {kDrcWordTraceToTrace, kDrcWordTraceToPad, kDrcWordPadToPad}) {
            CamSettings().Set(DrcWordField(word), gap_);
        }
    }

protected:
    void DoDataExchange(DialogExchange& exchange) override {
        ExchangeLength(exchange, *edit_, gap_, true);
    }

private:
    QLineEdit* edit_;
    std::int32_t gap_;
};

// "Options": the report or display switch, the frame, the same net, the
// error limit and, for the contour engine, what polygons count as.
class CDRCOptionsPage final : public CPropertyPage {
public:
    // The initialisers run in the order the members are declared. report_ is read with reportBit_,
    // so reportBit_ has to stay declared before it.
    CDRCOptionsPage(DrcEngineKind kind, bool histogram)
        : CPropertyPage("Options"), histogram_(histogram),
          reportBit_(histogram ? kDrcDisplayHistogram : kDrcTextReport),
          report_((Rules() & reportBit_) != 0), frame_((Rules() & kDrcInsideFrameOnly) != 0),
          sameNet_((Rules() & kDrcGapsWithinSameNet) != 0),
          maxErrors_(CamSettings().Get(settings::kDrcMaxErrors)),
          polygonsAsPads_(
              (CamSettings().Get(settings::kDrcDisplayFlags) & settings::kDrcTreatPolygonsBit) != 0
                  ? 1
                  : 0),
          reportName_(ReportFileName()) {
        auto* layout = new QVBoxLayout(this);
        reportBox_ = new QCheckBox(histogram ? QStringLiteral("Display aft&er operation")
                                             : QStringLiteral("Output a text &error report"),
                                   this);
        layout->addWidget(reportBox_);
        frameBox_ = new QCheckBox(QStringLiteral("Check only data inside the &frame"), this);
        layout->addWidget(frameBox_);
        // The raster engine gets no box for the same net; its null pointer keeps OnOK from
        // changing that rule.
        if (kind != DrcEngineKind::kRaster) {
            sameNetBox_ = new QCheckBox(QStringLiteral("Check gaps within same &net"), this);
            layout->addWidget(sameNetBox_);
        }
        auto* form = new QFormLayout;
        // The histogram has no error limit to edit, so the stored one stays as it is.
        if (!histogram) {
            maxErrorsEdit_ = new QLineEdit(this);
            form->addRow(QStringLiteral("&Maximum errors before aborting DRC:"), maxErrorsEdit_);
        }
        if (kind == DrcEngineKind::kContour) {
            auto* group = new QGroupBox(QStringLiteral("Treat Polygons As"), this);
            auto* row = new QHBoxLayout(group);
            // The position in the array is the stored meaning: index 0 clears the polygon bit for
            // traces, index 1 sets it for pads.
            polygons_ = {new QRadioButton(QStringLiteral("&Traces"), group),
                         new QRadioButton(QStringLiteral("&Pads"), group)};
            row->addWidget(polygons_[0]);
            row->addWidget(polygons_[1]);
            form->addRow(group);
        }
        nameEdit_ = new QLineEdit(this);
        auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
        connect(browse, &QPushButton::clicked, this, [this] {
            // Browsing starts from the text now in the field, which may not have been exchanged
            // yet. The chosen path goes only into the field, and reportName_ follows when the page
            // saves.
            std::string name = nameEdit_->text().toStdString();
            ChooseReportFile(
                name,
                [this](const std::string& path) {
                    nameEdit_->setText(QString::fromStdString(path));
                    return true;
                },
                true, false);
        });
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(nameEdit_);
        nameRow->addWidget(browse);
        form->addRow(histogram ? QStringLiteral("Histogram Name:") : QStringLiteral("Report Name:"),
                     nameRow);
        layout->addLayout(form);
        layout->addStretch();
    }

    // The report switch goes to the bit chosen in the constructor, so a histogram sheet changes
    // the display bit and leaves the text report bit alone.
    void OnOK() override {
        SetRule(reportBit_, report_);
        SetRule(kDrcInsideFrameOnly, frame_);
        if (sameNetBox_ != nullptr) {
            SetRule(kDrcGapsWithinSameNet, sameNet_);
        }
        if (maxErrorsEdit_ != nullptr) {
            CamSettings().Set(settings::kDrcMaxErrors, maxErrors_);
        }
        if (polygons_[0] != nullptr) {
            // Reads the byte again just before changing it, since it also holds the X marker flag
            // of the error browser.
            std::uint8_t flags = CamSettings().Get(settings::kDrcDisplayFlags);
            SetFlagBits(flags, settings::kDrcTreatPolygonsBit, polygonsAsPads_ == 1);
            CamSettings().Set(settings::kDrcDisplayFlags, flags);
        }
        // Histogram and report share this one name, so a name given in either sheet appears in the
        // other.
        SetReportFileName(reportName_);
    }

protected:
    void DoDataExchange(DialogExchange& exchange) override {
        DDX_Check(exchange, *reportBox_, report_);
        DDX_Check(exchange, *frameBox_, frame_);
        if (sameNetBox_ != nullptr) {
            DDX_Check(exchange, *sameNetBox_, sameNet_);
        }
        if (maxErrorsEdit_ != nullptr) {
            // Accepts 0 to 100000, both included.
            DDX_IntInRange(exchange, *maxErrorsEdit_, maxErrors_, 0, kMaxErrorsLimit);
        }
        if (polygons_[0] != nullptr) {
            DDX_Radio(exchange, {polygons_[0], polygons_[1]}, polygonsAsPads_);
        }
        // The name has no exchange helper here, so both directions are written out: field to
        // member when saving, member to field otherwise.
        if (exchange.Saving()) {
            reportName_ = nameEdit_->text().toStdString();
        } else {
            nameEdit_->setText(QString::fromStdString(reportName_));
        }
    }

private:
    bool histogram_;
    std::uint32_t reportBit_;
    bool report_;
    bool frame_;
    bool sameNet_;
    int maxErrors_;
    int polygonsAsPads_;
    std::string reportName_;
    QCheckBox* reportBox_ = nullptr;
    QCheckBox* frameBox_ = nullptr;
    QCheckBox* sameNetBox_ = nullptr;
    QLineEdit* maxErrorsEdit_ = nullptr;
    std::array<QRadioButton*, 2> polygons_{};
    QLineEdit* nameEdit_ = nullptr;
};

// "Raster Resolution": the raster engine's pixel size.
class CRasterResPage final : public CPropertyPage {
public:
    CRasterResPage()
        : CPropertyPage("Raster Resolution"), edit_(new QLineEdit(this)),
          resolution_(CamSettings().Get(settings::kRasterResolution)) {
        auto* form = new QFormLayout(this);
        form->addRow(QString::fromStdString(RasterResolutionUnitText()), edit_);
    }
    void OnOK() override { CamSettings().Set(settings::kRasterResolution, resolution_); }

protected:
    void DoDataExchange(DialogExchange& exchange) override {
        // Limits the resolution to 0.005 up to 20, in the unit the row's label names.
        DDX_NumberInRange(exchange, *edit_, resolution_, kLowestResolution, kHighestResolution);
    }

private:
    QLineEdit* edit_;
    double resolution_;
};

// Records what the sheet has set as macro statements. It has to run after the pages' OnOK, because
// the option text is built from the stored settings and not from the pages.
void RecordSheetStatements(DrcEngineKind kind, bool histogram) {
    FileServices& files = FileService();
    // The histogram sheet has the air gap page in place of the rules page, so one statement
    // replaces the other. Mask to mask is recorded only for the contour engine, the one that shows
    // it.
    if (histogram) {
        files.RecordMacroStatementCode(kMacroDrcMaxAirGap, {});
    } else {
        files.RecordMacroStatementCode(kMacroDrcRules, {});
        if (kind == DrcEngineKind::kContour) {
            files.RecordMacroStatementCode(kMacroDrcMaskToMask, {});
        }
    }
    const CAM_SETTINGS& s = CamSettings();
    // The option text takes the rules as 16 bits, so a rule bit above the low 16 would not reach
    // the macro.
    files.RecordMacroStatementCode(
        kMacroDrcSetupOptions,
        {DrcSetupOptionsText(static_cast<std::uint16_t>(s.Get(settings::kDrcRules)),
                             s.Get(settings::kDrcMaxErrors), DrcPolygonsAsPads())});
    if (kind == DrcEngineKind::kRaster) {
        files.RecordMacroStatementCode(kMacroRasterResolution, {});
    }
}

} // namespace

bool ShowDRCSheet(DrcEngineKind kind, bool histogram, QWidget* parent) {
    // Shared by all engines and kept until the program ends, so the layer page can start from the
    // previous choice whichever check was run.
    static SET_OF_SMALL_INTS remembered;
    CPropertySheet sheet(histogram ? "Design Rules Histogram" : "Design Rules Check", parent);
    auto* layers = new CToolLayers(0, &remembered, ToolLayersMode::NoDestination, nullptr, 0,
                                   "&Layers To Check:");
    sheet.AddPage(layers);
    if (histogram) {
        sheet.AddPage(new CDRCHistPage);
    } else {
        sheet.AddPage(new CDRCRulesPage(kind));
    }
    sheet.AddPage(new CDRCOptionsPage(kind, histogram));
    if (kind == DrcEngineKind::kRaster) {
        sheet.AddPage(new CRasterResPage);
    }
    // Cancel returns before the layer flags are touched, so an earlier pick stays in force.
    if (sheet.exec() != QDialog::Accepted) {
        return false;
    }
    // The old picks are cleared first, as setting the new ones would otherwise only add to them.
    // The page is still alive here because the sheet is a local of this function.
    ClearFlagBitsOfAllLayers(kLayerPicked);
    SetFlagBitsFromLayerSet(kLayerPicked, layers->Layers());
    RecordSheetStatements(kind, histogram);
    // A refusal only stops the run. By now the settings, the layer flags and the macro statements
    // have already been updated, and they stay that way.
    if (!CheckDrcSheetChoices(kind, histogram, Rules())) {
        return false;
    }
    // Handles the pending events, among them the repaint of the area the sheet covered, before the
    // caller starts its run.
    QCoreApplication::processEvents();
    return true;
}

} // namespace kv
