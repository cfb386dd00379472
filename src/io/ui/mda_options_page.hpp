#pragma once

#include <QWidget>
#include <cstdint>

class QCheckBox;
class QRadioButton;

namespace kv {

class DialogExchange;

// The "MDA Options" page of the MDA export option sheet: one control per bit
// of the settings' MDA options byte. Made, it holds a copy of the byte; the
// sheet calls OnInitDialog before showing it and OnOK when it closes with OK,
// which writes all seven bits back.
class CMdaOptions : public QWidget {
public:
    explicit CMdaOptions(QWidget* parent = nullptr);

    void DoDataExchange(DialogExchange& exchange);
    bool OnInitDialog();
    bool OnOK();

private:
    // 0 mils, 1 database units.
    int apertureUnits_ = 0;
    bool crLf_ = false;
    bool mergePaintScratch_ = false;
    bool filmSize_ = false;
    bool uniqueLayerNames_ = false;
    bool cursorOffset_ = false;
    bool kqzComments_ = false;

    QRadioButton* mils_ = nullptr;
    QRadioButton* databaseUnits_ = nullptr;
    QCheckBox* cursorOffsetBox_ = nullptr;
    QCheckBox* filmSizeBox_ = nullptr;
    QCheckBox* crLfBox_ = nullptr;
    QCheckBox* mergeBox_ = nullptr;
    QCheckBox* uniqueNamesBox_ = nullptr;
    QCheckBox* kqzBox_ = nullptr;
};

} // namespace kv
