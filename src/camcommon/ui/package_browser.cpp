/*
 * Lets the user choose a package from a list with a drawn preview and answers in a text.
 * ShowPackageBrowser parses the message into a list, runs the dialog over it and returns the
 * dialog's answer. Rows stand in package order, so a row number is also a package index:
 * ShowCurrent uses it to find the package to draw and describe, and OK writes it into the answer.
 * The answer starts as "-1", which is why Cancel needs no code of its own.
 */
#include "camcommon/ui/package_browser.hpp"

#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "geometry/ui/group_paths.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>
#include <sstream>

namespace kv {

namespace {

constexpr const char* kDeleteUnusedAnswer = "\tDeleteUnused";

// Runs of blanks count as one and repeated ids collapse, so "3 7  3" gives the set 3, 7. The
// browser relies on this when it compares the size of the set with the number of packages.
std::set<int> ParseIds(const std::string& text) {
    std::set<int> ids;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        ids.insert(LeadingInt(word));
    }
    return ids;
}

// The outline and pins of one package, scaled to fit, y up.
class PackagePreview : public QWidget {
public:
    explicit PackagePreview(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("preview"));
        setMinimumSize(240, 240);
    }

    // The paths are built here and not in paintEvent, so a repaint or a resize only scales them
    // anew. A null package leaves both empty, and only the black ground is painted.
    void Show(const QXT::PackageInfo* package) {
        outline_ = {};
        pins_ = {};
        if (package != nullptr) {
            outline_ = GroupsPainterPath(QXT::OutlineAndPinGroups(*package).get(), {0, 0});
            pins_ = GroupsPainterPath(QXT::PinGroups(*package).get(), {0, 0});
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        const QRectF box = outline_.boundingRect().united(pins_.boundingRect());
        // This also keeps the divisions below from a width or height of zero.
        if (box.isEmpty()) {
            return;
        }
        constexpr double kMargin = 10;
        // The smaller ratio wins, so both directions fit. A widget of 240 by 240 leaves 220 inside
        // the margins, and a box of 2000 by 1000 gives min(0.11, 0.22) = 0.11.
        const double scale = std::min((width() - 2 * kMargin) / box.width(),
                                      (height() - 2 * kMargin) / box.height());
        painter.setRenderHint(QPainter::Antialiasing);
        // These steps reach a point in reverse order: the box centre moves to the origin, the
        // scale is applied with y turned up, and the origin moves to the middle of the widget.
        // Swapping them would shift the drawing.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(scale, -scale);
        painter.translate(-box.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xC0, 0x40, 0x40));
        // The pins come first so that the outline stays visible on top of them.
        painter.drawPath(pins_);
        QPen pen(Qt::yellow);
        // A cosmetic pen ignores the scale. At 0.11 a pen one unit wide would otherwise shrink to
        // about a tenth of a pixel.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline_);
    }

private:
    QPainterPath outline_;
    QPainterPath pins_;
};

class PackageBrowser : public QDialog {
public:
    PackageBrowser(const QXT::PackageList& packages, int index, const std::set<int>& used,
                   QWidget* parent)
        : QDialog(parent), packages_(packages), list_(new QTreeWidget(this)),
          preview_(new PackagePreview(this)), description_(new QLabel(this)) {
        setWindowTitle(QStringLiteral("Packages"));
        list_->setObjectName(QStringLiteral("packages"));
        list_->setRootIsDecorated(false);
        list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Part Number"),
                                QStringLiteral("Pins"), QStringLiteral("Used")});
        // No package may be skipped and the rows may not be sorted, since row numbers are read
        // back as package indices.
        for (std::int32_t i = 0; i < packages.Count(); ++i) {
            const QXT::PackageInfo& package = packages[i];
            auto* item = new QTreeWidgetItem(list_);
            item->setText(0, QString::fromStdString(package.name));
            item->setText(1, QString::fromStdString(package.manufacturerPartNumber));
            item->setText(2, QString::number(package.pins.size()));
            item->setText(3, used.contains(i) ? QStringLiteral("Yes") : QString());
        }
        list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        description_->setObjectName(QStringLiteral("description"));

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        QPushButton* deleteUnused =
            buttons->addButton(QStringLiteral("&Delete Unused"), QDialogButtonBox::ActionRole);
        deleteUnused->setObjectName(QStringLiteral("deleteUnused"));
        // Three used ids among five packages enable the button, five among five do not.
        deleteUnused->setEnabled(static_cast<int>(used.size()) < packages.Count());
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            // Without a current row the index is -1, so OK then gives the same answer as Cancel.
            answer_ = std::to_string(list_->indexOfTopLevelItem(list_->currentItem()));
            accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(deleteUnused, &QPushButton::clicked, this, [this] {
            answer_ = std::string("-1") + kDeleteUnusedAnswer;
            accept();
        });
        connect(list_, &QTreeWidget::currentItemChanged, this, [this] { ShowCurrent(); });
        // Passed on through the button box so that a double click runs the same handler as OK.
        // Connected straight to accept(), it would leave the answer at "-1".
        connect(list_, &QTreeWidget::itemDoubleClicked, buttons, &QDialogButtonBox::accepted);

        auto* top = new QHBoxLayout;
        top->addWidget(list_, 1);
        top->addWidget(preview_, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addWidget(description_);
        layout->addWidget(buttons);

        // An index out of range preselects nothing. ShowCurrent is called in either case, so
        // preview and description have a defined state before the dialog opens.
        if (index >= 0 && index < packages.Count()) {
            list_->setCurrentItem(list_->topLevelItem(index));
        }
        ShowCurrent();
        list_->setFocus();
    }

    const std::string& Answer() const { return answer_; }

private:
    void ShowCurrent() {
        const QXT::PackageInfo* package =
            packages_.Find(list_->indexOfTopLevelItem(list_->currentItem()));
        preview_->Show(package);
        description_->setText(package != nullptr
                                  ? QString::fromStdString(QXT::PackageDescription(*package))
                                  : QString());
    }

    const QXT::PackageList& packages_;
    QTreeWidget* list_;
    PackagePreview* preview_;
    QLabel* description_;
    std::string answer_ = "-1";
};

} // namespace

std::string ShowPackageBrowser(const std::string& packages, int index, const std::string& usedIds,
                               QWidget* parent) {
    // The browser keeps a reference to this list, so the list is declared first and destroyed
    // last.
    QXT::PackageList list;
    list.ReadPackages(packages);
    PackageBrowser browser(list, index, ParseIds(usedIds), parent);
    // The result of exec() is not needed, as the answer already tells the outcomes apart.
    browser.exec();
    return browser.Answer();
}

} // namespace kv
