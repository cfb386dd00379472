/*
 * Builds the D-code editor's menu bar and its shape popup, mostly out of actions taken from a
 * command table. One table of shapes feeds the Shape menu and the popup and also maps a command id
 * back to a shape kind, so the three cannot drift apart. Items are added in the order of the
 * calls, which is therefore the order the user sees.
 */
#include "layers/ui/dcode_editor_menus.hpp"

#include "app/ui/commands/command_table.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "layers/ui/dcode_editor_ids.hpp"

#include <QMenu>
#include <QMenuBar>
#include <initializer_list>

namespace kv {

namespace {

struct MenuItem {
    int id; // 0: a separator
    const char* text;
};

struct ShapeItem {
    int id;
    const char* text;
    int kind;
};

// The order is the order of the menu. The letter after each & is also the plain key that
// DCodeEditorKey maps to the same command, such as C for Round and Q for Rounded Rectangle, so a
// changed letter has to be changed there too. No letter occurs twice.
constexpr ShapeItem kShapeItems[] = {
    {kCmdDCodeShapeRound, "Round (&C)", kShapeRound},
    {kCmdDCodeShapeSquare, "&Square", kShapeSquare},
    {kCmdDCodeShapeRectangle, "&Rectangle", kShapeRect},
    {kCmdDCodeShapeObround, "&Obround", kShapeObround},
    {kCmdDCodeShapeDrawnObround, "Drawn Obround (&X)", kShapeObroundX},
    {kCmdDCodeShapeThermal, "T&hermal", kShapeThermal},
    {kCmdDCodeShapeTarget, "&Target", kShapeTarget},
    {kCmdDCodeShapeDiamond, "&Diamond", kShapeDiamond},
    {kCmdDCodeShapeRoundedRectangle, "Rounded Rectangle (&Q)", kShapeRoundRect},
    {kCmdDCodeShapeOctagon, "Octagon (&E)", kShapeOctagon},
    {kCmdDCodeShapeTool, "&NC Tool", kShapeTool},
    {kCmdDCodeShapeCustom, "Custo&m", kShapeCustom},
    {kCmdDCodeShapeDrawnTarget, "Drawn Target (&Y)", kShapeCross},
    {kCmdDCodeShapeUndefined, "&Undefined (?)", kShapeEmpty},
    {kCmdDCodeShapeBlank, "&Blank/Unblank", kShapeBlank},
    {kCmdDCodeShapePolygon, "Polygon Outline (&F)", kShapePolygon},
    {kCmdDCodeShapeBullet, "Bu&llet", kShapeBullet},
};

void AddItems(CommandTable& commands, QMenu& menu, std::initializer_list<MenuItem> items) {
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
        } else {
            menu.addAction(commands.Action(item.id, QString::fromUtf8(item.text)));
        }
    }
}

// The menu bar creates and owns the menu, so callers need the pointer only to fill it.
QMenu* AddMenu(QMenuBar& bar, const char* title) {
    return bar.addMenu(QString::fromUtf8(title));
}

} // namespace

// The result follows the table's pairing and not the names: kCmdDCodeShapeDrawnTarget gives
// kShapeCross and kCmdDCodeShapeUndefined gives kShapeEmpty.
int ShapeKindOfCommand(int id) {
    for (const ShapeItem& item : kShapeItems) {
        if (item.id == id) {
            return item.kind;
        }
    }
    return -1;
}

void FillShapeMenu(CommandTable& commands, QMenu& menu, bool withDimensions) {
    for (const ShapeItem& item : kShapeItems) {
        menu.addAction(commands.Action(item.id, QString::fromUtf8(item.text)));
    }
    if (withDimensions) {
        AddItems(commands, menu,
                 {{0, ""}, {kCmdDCodeDimensions, "D&imensions..."}, {kCmdDCodeAngle, "&Angle..."}});
    }
}

void BuildDCodeEditorMenuBar(CommandTable& commands, QMenuBar& bar, bool chooser) {
    // Qt shows the part after the tab in the shortcut column and binds no key to it. The keys are
    // matched in DCodeEditorKey, so the two have to be kept in step.
    AddItems(commands, *AddMenu(bar, "&Edit"),
             {{kCmdDCodeInsert, "&Insert...\tIns"},
              {kCmdDCodeDelete, "&Delete\tDel"},
              {kCmdDCodeDeleteUnused, "Delete &Unused\tCtrl+D"}});
    QMenu& select = *AddMenu(bar, "Selec&t");
    AddItems(commands, select,
             {{kCmdDCodeSelectAll, "&All\tCtrl+A"},
              {kCmdDCodeInvertSelection, "&Invert Selection\tCtrl+I"},
              {kCmdDCodeSelectUsed, "&Used"},
              {kCmdDCodeSelectSameShape, "Of Same &Shape"},
              {kCmdDCodeSelectSameShapeAndDimension, "Of Same Shape and &Dimension"}});
    // By Size is a submenu at the end of Select, which is why that menu is held in a reference.
    AddItems(commands, *select.addMenu(QStringLiteral("&By Size")),
             {{kCmdDCodeSizeSmallest, "&Smallest"},
              {kCmdDCodeSizePrevious, "&Previous (smaller)"},
              {kCmdDCodeSizeNext, "&Next (larger)"},
              {kCmdDCodeSizeLargest, "&Largest"}});
    FillShapeMenu(commands, *AddMenu(bar, "&Shape"), false);
    // These two sit on the bar itself, as actions that run at a click with no menu to open.
    bar.addAction(commands.Action(kCmdDCodeDimensions, QStringLiteral("&Dimensions...")));
    bar.addAction(commands.Action(kCmdDCodeLayers, QStringLiteral("&Layers...")));
    // The chooser test is made here and again after Goto, so that Goto keeps its place between
    // Operations and Custom Apertures. For a chooser the bar ends with Layers and Goto.
    if (!chooser) {
        AddItems(commands, *AddMenu(bar, "&Operations"),
                 {{kCmdDCodeTranscode, "&Transcode..."},
                  {kCmdDCodeRotate, "&Rotate..."},
                  {kCmdDCodeRoundCoarse, "R&ound to closest %s"},
                  {kCmdDCodeRoundMiddle, "Rou&nd to closest %s"},
                  {kCmdDCodeRoundFine, "R&ound to closest %s"},
                  {kCmdDCodeRemoveHoles, "Remove &Holes"},
                  {kCmdDCodeSwell, "S&well..."},
                  {kCmdDCodeGrow, "&Grow..."},
                  {kCmdDCodeScaleDim, "Scale &Dim..."},
                  {kCmdDCodeScaleArea, "Scale &Area..."},
                  {kCmdDCodeUniqueShapes, "&Unique Shapes..."},
                  {kCmdDCodePrint, "&Print..."},
                  {kCmdDCodeSelectElements, "Se&lect Pads And Traces"},
                  {kCmdDCodeConvertToCustom, "Convert to custom (M)"}});
    }
    AddItems(commands, *AddMenu(bar, "&Goto"), {{kCmdDCodeNextUnused, "Next &Unused"}});
    if (!chooser) {
        QMenu& custom = *AddMenu(bar, "&Custom Apertures");
        // Dimensions under another name, enabled for one custom D-code only.
        QAction* properties = custom.addAction(QStringLiteral("&Properties..."));
        // No pointer to this action is kept, so the object name is the handle by which it can be
        // found again.
        properties->setObjectName(QStringLiteral("properties"));
        // The menu as context object ends the connection when the menu goes. The lambda holds the
        // command table by reference, so the table has to live as long as the menu.
        QObject::connect(properties, &QAction::triggered, &custom,
                         [&commands] { commands.Run(kCmdDCodeDimensions); });
        AddItems(commands, custom,
                 {{kCmdDCodeImportCustom, "&Import From File"},
                  {kCmdDCodeExportCustom, "&Export To File"},
                  {kCmdDCodeReplaceWithPrimitives, "&Replace With Primitives"},
                  {kCmdDCodeReplaceWithSubfigures, "Replace With &Subfigures"},
                  {kCmdDCodeConvertToBuiltIn, "Convert To &Built-in"},
                  {kCmdDCodeViewPrimitives, "&View GerberX Primitives"},
                  {kCmdDCodeRoundedEndsOk, "Rounded Ends &OK"}});
    }
}

} // namespace kv
