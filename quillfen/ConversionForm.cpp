/*
 * Holds the conversion dialog's logic apart from its widgets: the text fields, which controls are
 * enabled, and the names suggested when a file or folder is chosen. Check parses and validates the
 * fields into a BatchRequest, or returns the first refusal found. For the run itself,
 * ProgressMailbox passes the latest progress from the converting threads to whoever takes it, and
 * ProgressText and CombinedRunMessage shape what is displayed.
 */
#include "quillfen/ConversionForm.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

namespace quillfen {
namespace formmsg {

// %s is filled with the joined target path through platform::WithValue.
const platform::BilingualText kTargetIsSource{
    "目标文件就是源文件本身，请另选目标文件名或目标文件夹：%s",
    "The output file would be the data file itself; choose another target name or folder: %s"};
const platform::BilingualText kAdjustmentNotWhole{"系统调节常数必须是整数!",
                                                  "The system adjustment constant must be a whole number!"};
const platform::BilingualText kSoundVelocityNeeded{
    "表面声速必须是正数（米/秒）!", "The surface sound velocity must be a positive number of m/s!"};
const platform::BilingualText kAntennaHeightNeeded{"GPS天线高必须是数值（米）!",
                                                   "The GPS antenna height must be a number of metres!"};
const platform::BilingualText kExitWhileRunning{
    "正在转换数据，是否停止转换并退出？\n正在转换的文件将被删除，已完成的文件保留。",
    "A conversion is running. Stop it and exit?\nThe file being converted is removed; finished files are "
    "kept."};
const platform::BilingualText kCoordinatesSaved{"坐标系统参数设置成功！",
                                                "Coordinate system parameter setted successfully!"};
const platform::BilingualText kCoordinatesNotSaved{"坐标系统参数未能保存：%s",
                                                   "The coordinate system parameters could not be saved: %s"};

}  // namespace formmsg

namespace {

// Only spaces and tabs are trimmed: "  12 " gives "12", and an all-blank text gives an empty
// string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Unlike the command-line parser, surrounding blanks are accepted; a blank text is refused.
bool ParseWhole(const std::string& text, int& out) {
    const std::string t = Trimmed(text);
    const char* end = t.data() + t.size();
    const auto r = std::from_chars(t.data(), end, out);
    return !t.empty() && r.ec == std::errc() && r.ptr == end;
}

bool ParseNumber(const std::string& text, double& out) {
    const std::string t = Trimmed(text);
    const char* end = t.data() + t.size();
    const auto r = std::from_chars(t.data(), end, out);
    return !t.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// The same file, whether or not the target exists yet.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ec);
    if (ec)
        return a.lexically_normal() == b.lexically_normal();
    const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ec);
    if (ec)
        return a.lexically_normal() == b.lexically_normal();
    return ca == cb;
}

}  // namespace

// Replaces whatever follows the last dot: "line3.HSX" retyped to XTF gives "line3.xtf", and
// "run.v2" gives "run.xtf". A name without a dot gets the extension appended; an empty name stays
// empty, so a blank field stays blank.
std::string RetypedName(const std::string& name, int outputType) {
    if (name.empty())
        return name;
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    return base + std::string(OutputExtension(outputType));
}

// Appends '/' unless the text already ends with one, so "data" becomes "data/".
std::string FolderText(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

// Every input is disabled while a run is going. The coordinate-system reset and its settings are
// offered only for HSX output.
FormEnabling ConversionForm::Enabling() const {
    FormEnabling e;
    e.idle = !running;
    const bool folder = fields.mode == kFolder;
    const bool hsx = fields.outputType == kOutputHsx;
    e.dataFolder = e.browseDataFolder = e.listName = e.idle && folder;
    e.dataFile = e.browseDataFile = e.targetName = e.idle && !folder;
    e.targetFolder = e.browseTargetFolder = e.idle;
    e.surfaceSoundVelocityValue = e.idle && fields.surfaceSoundVelocity;
    e.resetCoordinateSystem = e.idle && hsx;
    e.coordinateSettings = e.idle && hsx && fields.resetCoordinateSystem;
    e.antennaHeightSource = e.idle && fields.rtkTideFree;
    e.antennaHeight = e.idle && fields.rtkTideFree && fields.resetAntennaHeight;
    return e;
}

// Clears all path fields so that nothing chosen in the other mode is carried over.
void ConversionForm::SetMode(int mode) {
    fields.mode = mode;
    fields.dataFile.clear();
    fields.dataFolder.clear();
    fields.targetFolder.clear();
    fields.targetName.clear();
    fields.listName.clear();
}

// Only the single-file target name follows the type; a folder's list name keeps its ".log".
void ConversionForm::SetOutputType(int outputType) {
    fields.outputType = outputType;
    if (fields.mode == kSingleFile)
        fields.targetName = RetypedName(fields.targetName, outputType);
}

// Choosing a data folder also resets the target folder to it and suggests the list name.
void ConversionForm::DataFolderChosen(const std::filesystem::path& folder) {
    fields.dataFolder = FolderText(folder);
    fields.targetFolder = fields.dataFolder;
    fields.listName = ListNameForFolder(folder);
}

void ConversionForm::DataFileChosen(const std::filesystem::path& file) {
    fields.dataFile = file.string();
    fields.targetName = TargetNameForSource(file, fields.outputType);
    fields.targetFolder = FolderText(file.parent_path());
}

void ConversionForm::TargetFolderChosen(const std::filesystem::path& folder) {
    fields.targetFolder = FolderText(folder);
}

// Checks run in a fixed order, and only the first failure is reported: adjustment, completeness,
// output type, sound velocity, antenna height, then target against source. The request is set only
// when all pass.
ConversionForm::Checked ConversionForm::Check(const geodesy::ParaOfGeo& own) const {
    Checked out;
    const FormFields& f = fields;
    int adjustment = 0;
    if (!ParseWhole(f.adjustment, adjustment)) {
        out.refusal = formmsg::kAdjustmentNotWhole;
        return out;
    }
    if (adjustment < -100 || adjustment > 100) {
        out.refusal = msg::kAdjustmentOutOfRange;
        return out;
    }
    const bool single = f.mode == kSingleFile;
    // A field of blanks counts as not given.
    const auto given = [](const std::string& s) { return !Trimmed(s).empty(); };
    const bool complete = single ? given(f.dataFile) && given(f.targetName) && given(f.targetFolder)
                                 : given(f.dataFolder) && given(f.targetFolder) && given(f.listName);
    if (!complete) {
        out.refusal = msg::kSetDataAndOutput;
        return out;
    }
    if (f.outputType < kOutputHsx || f.outputType > kOutputXtf2) {
        out.refusal = msg::kTypeNotSupported;
        return out;
    }
    BatchRequest r;
    r.outputType = f.outputType;
    r.mode = f.mode;
    r.conversion.adjustment = adjustment;
    r.conversion.surfaceSoundVelocity = f.surfaceSoundVelocity;
    // The velocity text is parsed only when its checkbox is on, and zero or less is refused.
    if (f.surfaceSoundVelocity &&
        (!ParseNumber(f.surfaceSoundVelocityValue, r.conversion.surfaceSoundVelocityValue) ||
         r.conversion.surfaceSoundVelocityValue <= 0.0)) {
        out.refusal = formmsg::kSoundVelocityNeeded;
        return out;
    }
    r.conversion.rtkTideFree = f.rtkTideFree;
    // The antenna height counts only in RTK tide-free mode, whatever its own checkbox says.
    r.conversion.resetAntennaHeight = f.rtkTideFree && f.resetAntennaHeight;
    if (r.conversion.resetAntennaHeight && !ParseNumber(f.antennaHeight, r.conversion.antennaHeight)) {
        out.refusal = formmsg::kAntennaHeightNeeded;
        return out;
    }
    r.targetFolder = f.targetFolder;
    if (single) {
        r.dataFile = f.dataFile;
        r.targetName = f.targetName;
        // Compares the file that would be written with the source, so that converting cannot
        // overwrite the data it reads.
        const std::filesystem::path target = r.targetFolder / r.targetName;
        if (SameFile(r.dataFile, target)) {
            out.refusal = platform::WithValue(formmsg::kTargetIsSource, target.string());
            return out;
        }
    } else {
        r.dataFolder = f.dataFolder;
        r.listName = f.listName;
    }
    // Copied as set, even when the output type is not HSX and the control is disabled.
    r.resetCoordinateSystem = f.resetCoordinateSystem;
    r.ownParameters = own;
    out.request = std::move(r);
    return out;
}

// True only for folder runs in RTK tide-free mode that also set their own antenna height.
bool ConversionForm::AsksAboutAntenna(const BatchRequest& request) {
    return request.mode == kFolder && request.conversion.rtkTideFree && request.conversion.resetAntennaHeight;
}

// The overall percent, not the file's, with the same text in both languages, for example "42 %".
platform::BilingualText ProgressText(const BatchProgress& progress) {
    if (progress.starting)
        return msg::kInit;
    const std::string percent = std::to_string(progress.overallPercent) + " %";
    return {percent, percent};
}

// The result keeps the last message's box type. Its text starts from the last message and joins
// each earlier message, first to last, with a blank line between. A single message comes back
// unchanged.
std::optional<RunMessage> CombinedRunMessage(const std::vector<RunMessage>& shown) {
    if (shown.empty())
        return std::nullopt;
    RunMessage out = shown.back();
    for (std::size_t i = 0; i + 1 < shown.size(); ++i)
        out.text = platform::Joined(out.text, shown[i].text, "\n\n");
    return out;
}

// Overwrites any progress not yet taken, so only the latest is kept.
void ProgressMailbox::Post(const BatchProgress& progress) {
    std::lock_guard lock(mutex_);
    latest_ = progress;
}

// Empties the box: a second Take with no Post in between returns nullopt.
std::optional<BatchProgress> ProgressMailbox::Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(latest_, std::nullopt);
}

}  // namespace quillfen
