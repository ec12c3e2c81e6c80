/*
 * Keeps the device settings in memory, reads and writes them in the settings file, and passes the
 * offsets on to CBeamora objects and to raw-file records. Each offset's file key is built from a
 * per-sensor prefix and a per-field name. The location reader and writer walk all five sensors and
 * seven fields in the same order, the second transducer included whether or not dual head is on.
 * Each reader shows an error box and returns false when the file cannot be loaded; missing or
 * empty values leave the fields as they were.
 */
#include "marivane/shell/DeviceSettings.h"

#include <algorithm>
#include <cfloat>
#include <optional>

#include "beamora/Beamora.h"
#include "platform/Message.h"
#include "platform/NumberText.h"
#include "platform/Profile.h"
#include "platform/SettingRange.h"

namespace marivane {
namespace {

// The position here is the model number: modelNo indexes this array, with 0 as the fallback.
constexpr std::array<DeviceModelEntry, 5> kModels{{
    {"TR240", "TR240.jpg"},
    {"TR120", "TR120.jpg"},
    {"TR240P", "TR240P.jpg"},
    {"TR240H", "TR240H.jpg"},
    {"TR9600", "TR9600.jpg"},
}};

// Indexed by DeviceSensor's value; both transducers share a prefix, and DeviceOffsetKey tells the
// second apart with a trailing 2.
constexpr std::array<std::string_view, kDeviceSensorCount> kPrefixes{"dRMBOffSet", "dRMBOffSet", "dGPSOffSet",
                                                                     "dATTOffSet", "dCPSOffSet"};
constexpr std::array<std::string_view, kOffsetsPerSensor> kFieldNames{"X",    "Y",     "Z",      "Forward",
                                                                      "Roll", "Pitch", "Latency"};
// The order in which the location reader and writer visit the sensors.
constexpr std::array<DeviceSensor, kDeviceSensorCount> kSensors{DeviceSensor::Transducer,
                                                                DeviceSensor::Transducer2, DeviceSensor::Gnss,
                                                                DeviceSensor::Motion, DeviceSensor::Heading};

// The settings file in memory, or nothing after showing the section's message.
std::optional<platform::ProfileText> LoadSettings(const std::filesystem::path& file,
                                                  const platform::BilingualText& message) {
    std::optional<platform::ProfileText> text = platform::ProfileText::Load(file);
    if (!text)
        platform::ShowBilingualMessage(platform::WithValue(message, file.string()), platform::kBoxError);
    return text;
}

// A present, non-empty value.
std::optional<std::string> ValueOf(const platform::ProfileText& text, std::string_view section,
                                   std::string_view key) {
    std::optional<std::string> value = text.Value(section, key);
    // An empty value counts as missing, so the field keeps its previous value instead of parsing
    // empty text.
    if (value && value->empty())
        return std::nullopt;
    return value;
}

float ToFloat(double v) {
    // Clamping keeps the conversion inside float's finite range; 1e300 arrives as FLT_MAX.
    return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

using InstallCall = void (CBeamora::*)(float, float, float, float, float, float, float);

// Storage order X, Y, Z, Forward, Roll, Pitch, Latency; call order X, Y, Z, Roll, Pitch, yaw, Latency.
void Install(CBeamora& object, InstallCall call, const SensorOffsets& o) {
    (object.*call)(ToFloat(o[kOffsetX]), ToFloat(o[kOffsetY]), ToFloat(o[kOffsetZ]), ToFloat(o[kOffsetRoll]),
                   ToFloat(o[kOffsetPitch]), ToFloat(o[kOffsetForward]), ToFloat(o[kOffsetLatency]));
}

}  // namespace

platform::SettingRange DeviceOffsetRange(std::size_t field) {
    switch (field) {
        case kOffsetX:
        case kOffsetY:
        case kOffsetZ:
            // Lever arms, in metres per the column titles; any field index not named in the switch
            // falls to the angle range.
            return {-1000.0, 1000.0};
        case kOffsetLatency:
            return {-10.0, 10.0};
        default:
            return {-360.0, 360.0};
    }
}

std::string DeviceOffsetKey(DeviceSensor sensor, std::size_t field) {
    const auto s = static_cast<std::size_t>(sensor);
    // Example: Gnss with field 3 gives "dGPSOffSetForward"; Transducer2 with field 0 gives
    // "dRMBOffSetX2".
    std::string key(kPrefixes.at(s));
    key += kFieldNames.at(field);
    if (sensor == DeviceSensor::Transducer2)
        key += '2';
    return key;
}

std::span<const DeviceModelEntry> DeviceModels() {
    return kModels;
}

const DeviceModelEntry& DeviceModelOf(int modelNo) {
    if (modelNo < 0 || static_cast<std::size_t>(modelNo) >= kModels.size())
        return kModels[0];
    return kModels[static_cast<std::size_t>(modelNo)];
}

SensorOffsets& DeviceSettings::Offsets(DeviceSensor sensor) {
    switch (sensor) {
        case DeviceSensor::Transducer2:
            return transducer2;
        case DeviceSensor::Gnss:
            return gnss;
        case DeviceSensor::Motion:
            return motion;
        case DeviceSensor::Heading:
            return heading;
        case DeviceSensor::Transducer:
            // Transducer, and any value outside the named ones, falls through to the first
            // transducer's offsets.
            break;
    }
    return transducer;
}

const SensorOffsets& DeviceSettings::Offsets(DeviceSensor sensor) const {
    // Shares the one switch; the non-const overload only returns a reference and changes nothing.
    return const_cast<DeviceSettings&>(*this).Offsets(sensor);
}

bool ReadDeviceModel(DeviceSettings& device, const std::filesystem::path& settingsFile) {
    const auto text =
        LoadSettings(settingsFile, {"%s文件路径错误，无法读取设备型号信息！",
                                    "%s file path error, can not read device model information!"});
    if (!text)
        return false;
    // A key that is absent or empty leaves the stored value; false comes back only when the file
    // cannot be loaded.
    if (const auto v = ValueOf(*text, kDeviceModelSection, kModelNoKey))
        device.modelNo = platform::LeadingInt(*v);
    if (const auto v = ValueOf(*text, kDeviceModelSection, kDualHeadKey))
        device.dualHead = platform::LeadingInt(*v);
    return true;
}

bool ReadDeviceLocation(DeviceSettings& device, const std::filesystem::path& settingsFile) {
    const auto text =
        LoadSettings(settingsFile, {"%s文件路径错误，无法读取设备安装信息！",
                                    "%s file path error, can not read device OffSet information!"});
    if (!text)
        return false;
    for (const DeviceSensor sensor : kSensors) {
        SensorOffsets& offsets = device.Offsets(sensor);
        for (std::size_t field = 0; field < kOffsetsPerSensor; ++field) {
            const std::string key = DeviceOffsetKey(sensor, field);
            const auto v = ValueOf(*text, kDeviceLocationSection, key);
            if (!v)
                continue;
            // The text is checked against the same range the installation page enforces for typed
            // cells.
            if (const auto number = platform::NumberInRange(*v, DeviceOffsetRange(field))) {
                offsets[field] = *number;
            } else {
                // Not taken: the default (no offset) stands in for it, and the user is told.
                offsets[field] = 0.0;
                platform::ShowBilingualMessage(platform::OutOfRangeText(settingsFile.string(), key, *v,
                                                                        platform::FormatDouble("%f", 0.0)),
                                               platform::kBoxWarning);
            }
        }
    }
    return true;
}

bool WriteDeviceModel(const DeviceSettings& device, const std::filesystem::path& settingsFile) {
    bool ok = platform::WriteProfileString(settingsFile, kDeviceModelSection, kModelNoKey,
                                           std::to_string(device.modelNo));
    // The write is called before "&& ok", so a failed first write still lets the second one run,
    // and ok ends false if either failed.
    ok = platform::WriteProfileString(settingsFile, kDeviceModelSection, kDualHeadKey,
                                      std::to_string(device.dualHead)) &&
         ok;
    return ok;
}

bool WriteDeviceLocation(const DeviceSettings& device, const std::filesystem::path& settingsFile) {
    bool ok = true;
    for (const DeviceSensor sensor : kSensors) {
        const SensorOffsets& offsets = device.Offsets(sensor);
        for (std::size_t field = 0; field < kOffsetsPerSensor; ++field) {
            // Every key is attempted even after a failure; the result is true only when all
            // thirty-five writes succeeded.
            ok = platform::WriteProfileString(settingsFile, kDeviceLocationSection,
                                              DeviceOffsetKey(sensor, field),
                                              platform::FormatDouble("%f", offsets[field])) &&
                 ok;
        }
    }
    return ok;
}

void PushDeviceOffsets(const DeviceSettings& device, CBeamora& head1, CBeamora& head2, CBeamora& track,
                       bool includeSecondHead) {
    Install(head1, &CBeamora::SetInstallTransducer, device.transducer);
    // The first transducer's offsets go to both head1 and track; head2 gets the second
    // transducer's only when asked.
    Install(track, &CBeamora::SetInstallTransducer, device.transducer);
    if (includeSecondHead)
        Install(head2, &CBeamora::SetInstallTransducer, device.transducer2);
    // GNSS, motion and heading offsets go to all three objects whatever includeSecondHead says.
    for (CBeamora* object : {&head1, &head2, &track}) Install(*object, &CBeamora::SetInstallGPS, device.gnss);
    for (CBeamora* object : {&head1, &head2, &track})
        Install(*object, &CBeamora::SetInstallMRU, device.motion);
    for (CBeamora* object : {&head1, &head2, &track})
        Install(*object, &CBeamora::SetInstallCompass, device.heading);
}

RawFileDevice ToRawFileDevice(const DeviceSettings& device) {
    RawFileDevice out;
    out.modelNo = device.modelNo;
    // DualHeadOn normalises the flag to 1 or 0 for the raw file, while FromRawFileDevice copies
    // the raw value back unchanged.
    out.dualHead = device.DualHeadOn() ? 1 : 0;
    out.transducer = device.transducer;
    out.transducer2 = device.transducer2;
    out.gnss = device.gnss;
    out.attitude = device.motion;
    out.compass = device.heading;
    return out;
}

DeviceSettings FromRawFileDevice(const RawFileDevice& device) {
    DeviceSettings out;
    out.modelNo = device.modelNo;
    out.dualHead = device.dualHead;
    out.transducer = device.transducer;
    out.transducer2 = device.transducer2;
    out.gnss = device.gnss;
    // The raw record's attitude and compass fields map to motion and heading.
    out.motion = device.attitude;
    out.heading = device.compass;
    return out;
}

}  // namespace marivane
