// JSON of processor settings (one case key holding the parameters) and of
// the effect set (its raw value as a bare integer).

#include "Ostrel/model/Coders.hpp"
#include "Ostrel/model/ModelJSON.hpp"

namespace ostrel {

using coding::Json;
using coding::Path;

namespace {

using PS = ProcessorSettings;

// Overload resolution on the member's static type picks the encoder inside the generic lambda in
// toJSON. A parameter of a new type needs an overload both here and in decodeParameter.
Json encodeParameter(double v) { return coding::writeNumber(v); }
Json encodeParameter(std::int64_t v) { return Json(v); }
Json encodeParameter(bool v) { return Json(v); }
Json encodeParameter(EffectSet v) { return toJSON(v); }

void decodeParameter(const Json& j, const Path& p, double& out) { out = coding::readDouble(j, p); }
void decodeParameter(const Json& j, const Path& p, std::int64_t& out) { out = coding::readInt64(j, p); }
void decodeParameter(const Json& j, const Path& p, bool& out) { out = coding::readBool(j, p); }
void decodeParameter(const Json& j, const Path& p, EffectSet& out) { out = coding::decodeEffectSet(j, p); }

template <class Case>
PS decodeCase(const Json& json, const Path& path) {
    coding::expectObject(json, path);
    Case c{};
    // forEachParameter passes references into c, so each decoded value lands directly in its
    // member. The key that finds the JSON member also extends the path, which keeps the reported
    // location in step with the lookup.
    forEachParameter(c, [&](std::string_view key, auto& member) {
        decodeParameter(coding::requiredMember(json, key, path), path / key, member);
    });
    return PS(c);
}

using CaseDecoder = PS (*)(const Json&, const Path&);

// Expands to one decodeCase instantiation per variant alternative, in variant order. Entry 3
// therefore decodes HighPass, matching Kind::highPass = 3, and a Kind can index the table
// directly.
template <std::size_t... I>
constexpr std::array<CaseDecoder, PS::kindCount> makeCaseDecoders(std::index_sequence<I...>) {
    return {&decodeCase<std::variant_alternative_t<I, PS::Value>>...};
}

constexpr auto caseDecoders = makeCaseDecoders(std::make_index_sequence<PS::kindCount>{});

}  // namespace

Json toJSON(const ProcessorSettings& settings) {
    const std::string_view name = PS::caseName(settings.kind());
    Json parameters = Json::object();
    std::visit(
        [&](auto c) {
            forEachParameter(c, [&](std::string_view key, const auto& member) {
                // The location is built from case and key, such as "limiter.releaseMs", and the
                // encoding is handed over as a callable so that it runs under encodingAt.
                parameters[std::string(key)] = coding::encodingAt(std::string(name) + "." + std::string(key),
                                                                  [&] { return encodeParameter(member); });
            });
        },
        settings.value);
    Json json = Json::object();
    json[std::string(name)] = std::move(parameters);
    return json;
}

Json toJSON(EffectSet set) { return Json(set.rawValue); }

namespace coding {

ProcessorSettings decodeProcessorSettings(const Json& json, const Path& path) {
    expectObject(json, path);
    std::optional<PS::Kind> found;
    const Json* value = nullptr;
    std::size_t count = 0;
    // Keys that name no case are passed over without being counted. An object with "gain" and one
    // unknown key decodes as gain, while an empty object or one with both "gain" and "limiter" has
    // a count of 0 or 2 and is rejected.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (auto kind = PS::kindFromCaseName(it.key())) {
            ++count;
            found = kind;
            value = &it.value();
        }
    }
    if (count != 1) fail(DecodingError::Kind::typeMismatch, path, "Invalid number of keys found, expected one.");
    // A count of one means that found and value were both set, and by the same key, so both can be
    // dereferenced.
    return caseDecoders[static_cast<std::size_t>(*found)](*value, path / PS::caseName(*found));
}

EffectSet decodeEffectSet(const Json& json, const Path& path) { return EffectSet(readUInt32(json, path)); }

}  // namespace coding

template <>
ProcessorSettings fromJSON<ProcessorSettings>(const Json& json) {
    return coding::decodeProcessorSettings(json, {});
}
template <>
EffectSet fromJSON<EffectSet>(const Json& json) {
    return coding::decodeEffectSet(json, {});
}

}  // namespace ostrel
