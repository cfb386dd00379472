/*
 * Provides the default services behind the layer pickers, acting on the current job and layer, and
 * a global pointer through which another object can replace them. Callers reach whichever object
 * is installed at the time of the call.
 */
#include "app/ui/controls/layer_picker_services.hpp"

#include "app/document/job_change.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "view/selection/current_state.hpp"

#include <QApplication>
#include <QFileDialog>

namespace kv {

namespace {

LayerPickerServices defaultPickerServices;
LayerPickerServices* pickerServices = &defaultPickerServices;

} // namespace

void LayerPickerServices::MakeLayerCurrent(int layer) {
    view::SetCurrentLayer(CurrentJob(), layer, true);
}

void LayerPickerServices::RefreshLayersBar() {
    RefreshLayerBars();
}

IntRange LayerPickerServices::InsertLayerRange() {
    // Both ends are the current layer, so the default range covers exactly one layer.
    return {CurrentLayer(), CurrentLayer()};
}

std::optional<std::string> LayerPickerServices::BrowseLayerFile(const std::string& title,
                                                                const std::string& initial) {
    const QString path =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                     QString::fromStdString(initial));
    // A cancelled file dialog returns an empty string, reported here as no choice.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdString();
}

LayerPickerServices& LayerPickerService() {
    return *pickerServices;
}

void SetLayerPickerServices(LayerPickerServices* services) {
    // Null restores the default; a replacement is not owned and must outlive its use.
    pickerServices = services != nullptr ? services : &defaultPickerServices;
}

} // namespace kv
