/*
 * Exports layers as DPF, all into one file when the request has a path, otherwise into files named
 * after the layers. It works out the target names, opens each file through the export run and
 * leaves the contents to a record writer, which is given the header first and then the layers.
 * Finished files are added to the caller's list, which therefore still tells what was completed
 * after a failure. The first file that fails, or an unnamed layer that is not ignored, ends the
 * export.
 */
#include "io/dpf/dpf_writer.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/strings.hpp"
#include "io/dpf/dpf_records.hpp"
#include "io/drive/export_options.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gerber_writer.hpp"

#include <algorithm>
#include <set>
#include <utility>

namespace kv {

namespace {

// A file name's title and extension, both lower case.
std::pair<std::string, std::string> NameParts(std::string_view name) {
    // Directories are ignored and the last dot decides: "out/Top.v2.GBR" gives "top.v2" and "gbr",
    // and a name without a dot has an empty extension.
    const std::string last = ToLowerBytes(GetLastPathComponent(name));
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos) {
        return {last, {}};
    }
    return {last.substr(0, dot), last.substr(dot + 1)};
}

// Replacing the extensions of the layers' names would give two files one
// name; ".dpf" is then appended instead.
bool LayerNamesClash(const std::vector<int>& layers) {
    std::vector<std::string> names;
    for (const int layer : layers) {
        names.push_back(GetLayerNameRaw(layer));
    }
    // Sorting by title and then extension brings equal titles together, so comparing neighbours is
    // enough. Layers with the same full name do not count as a clash.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return NameParts(a) < NameParts(b);
    });
    return std::adjacent_find(names.begin(), names.end(), [](const auto& a, const auto& b) {
               return NamesDifferOnlyInExtension(a, b);
           }) != names.end();
}

// Inch and mil as asked; every other code writes millimetres, so that the
// numbers always match the unit word of the head.
int OutputUnit(int unit) {
    return unit == kUnitsInch || unit == kUnitsMil ? unit : kUnitsMm;
}

// Keeps references, so the run, the request and the list must outlive it; ExportDPF uses it as a
// temporary within one call.
class DPF_EXPORT {
public:
    DPF_EXPORT(EXPORT_RUN& run, const DPF_REQUEST& request, std::vector<std::string>& written)
        : run_(run), request_(request), written_(written) {}

    bool Run();

private:
    std::string OutputPath(std::string name, bool appendExtension) const;
    bool WriteFile(const std::string& target, const std::vector<int>& layers);
    bool WriteLayerFiles();

    EXPORT_RUN& run_;
    const DPF_REQUEST& request_;
    std::vector<std::string>& written_;
    // Handed to the writer of each file, and kept here so that it lasts for the whole export and
    // not just for one file.
    std::set<int> askedWarnings_;
};

std::string DPF_EXPORT::OutputPath(std::string name, bool appendExtension) const {
    // With the option "top.gbr" becomes "top.dpf", or "top.gbr.dpf" when the extension is
    // appended; without it the name stays as given.
    if ((request_.options & kDpfForceExtension) != 0) {
        if (appendExtension) {
            name += ".dpf";
        } else {
            SetFileExtension(name, "dpf");
        }
    }
    // front() needs a non-empty name, which callers have to ensure. An absolute name ignores the
    // folder.
    if (name.front() == '/' || request_.folder.empty()) {
        return name;
    }
    return request_.folder + "/" + name;
}

bool DPF_EXPORT::WriteFile(const std::string& target, const std::vector<int>& layers) {
    EXPORT_FILE file;
    // Set only by the last step, so leaving the lambda early for whatever reason counts as a
    // failure and the target is not listed.
    bool done = false;
    RunGuarded([&] {
        if (!file.OpenExportFile(run_, target, kCodingAscii)) {
            return;
        }
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        DPF_FILE_WRITER writer(file.Channel(), OutputUnit(request_.unit),
                               (request_.options & kDpfNetlistInfo) != 0, askedWarnings_);
        writer.WriteHeader(set);
        for (const int layer : layers) {
            writer.WriteLayer(layer, target);
        }
        done = file.FinishExportFile();
    });
    if (done) {
        written_.push_back(target);
    }
    return done;
}

// Neighbouring layers recorded under one file name go into one file.
bool DPF_EXPORT::WriteLayerFiles() {
    // Decided once over all layers, so every file of the export gets its extension in the same
    // way.
    const bool clash =
        (request_.options & kDpfForceExtension) != 0 && LayerNamesClash(request_.layers);
    const std::vector<int>& layers = request_.layers;
    for (std::size_t i = 0; i < layers.size();) {
        const std::string name = GetLayerFileName(layers[i]);
        if (name.empty()) {
            if (!AskIgnore("Layer %d is not named", layers[i])) {
                ShowAborted();
                return false;
            }
            ++i;
            continue;
        }
        const std::string key = ToLowerBytes(GetLastPathComponent(name));
        std::vector<int> group{layers[i]};
        // This loop moves i past the whole group, which is why the outer one has no step of its
        // own. Case and directory are ignored, so "TOP.gbr" followed by "top.gbr" share one file,
        // named after the first.
        for (++i; i < layers.size() &&
                  ToLowerBytes(GetLastPathComponent(GetLayerFileName(layers[i]))) == key;
             ++i) {
            group.push_back(layers[i]);
        }
        if (!WriteFile(OutputPath(SafeLayerFileName(name, group.front()), clash), group)) {
            return false;
        }
    }
    return true;
}

bool DPF_EXPORT::Run() {
    // Nothing to export counts as success, and no file is made.
    if (request_.layers.empty()) {
        return true;
    }
    if (request_.path.empty()) {
        return WriteLayerFiles();
    }
    return WriteFile(OutputPath(request_.path, false), request_.layers);
}

} // namespace

// "a/Top.gbr" and "b/top.art" give true; "top.gbr" and "TOP.GBR" give false, because their
// extensions are equal too.
bool NamesDifferOnlyInExtension(std::string_view a, std::string_view b) {
    const auto [titleA, extensionA] = NameParts(a);
    const auto [titleB, extensionB] = NameParts(b);
    return titleA == titleB && extensionA != extensionB;
}

bool ExportDPF(EXPORT_RUN& run, const DPF_REQUEST& request, std::vector<std::string>& written) {
    return DPF_EXPORT(run, request, written).Run();
}

} // namespace kv
