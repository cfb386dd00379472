/*
 * Builds the D-Bus introspection XML for the automation object and its factory by appending text
 * piece by piece. The generic methods and the event signal are written out by hand, while the
 * typed methods are generated from the member rows, so a new row appears in the description
 * without a change here. Both documents end with the same introspection interface.
 */
#include "script/automation/automation_description.hpp"

#include <string>

namespace kv {

namespace {

constexpr std::string_view kDoctype =
    "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n";

constexpr std::string_view kIntrospectable =
    "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
    "    <method name=\"Introspect\">\n"
    "      <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
    "    </method>\n"
    "  </interface>\n";

// Works in one pass over the source, so the ampersand of an entity just written is not escaped
// again: "A<B & C" becomes "A&lt;B &amp; C". Apostrophes can stay because the attributes here are
// quoted with double quotes.
std::string XmlEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// An empty direction leaves the attribute out, as for the signal's argument, since a D-Bus signal
// only carries values outward. The type goes in unescaped and must be a plain signature.
void AddArg(std::string& xml, std::string_view name, std::string_view type,
            std::string_view direction) {
    xml += "      <arg name=\"" + XmlEscaped(name) + "\" type=\"" + std::string(type) + "\"";
    if (!direction.empty()) {
        xml += " direction=\"" + std::string(direction) + "\"";
    }
    xml += "/>\n";
}

// The id is the one Invoke takes, which lets a reader of the XML match a typed method to its
// generic call.
void AddAnnotations(std::string& xml, int id, std::string_view help) {
    xml +=
        "      <annotation name=\"Kelvarine.DispatchId\" value=\"" + std::to_string(id) + "\"/>\n";
    xml += "      <annotation name=\"Kelvarine.Help\" value=\"" + XmlEscaped(help) + "\"/>\n";
}

void AddParameters(std::string& xml, const DispatchMember& member) {
    for (const DispatchParameter& parameter : member.parameters) {
        AddArg(xml, parameter.name, DispatchTypeSignature(parameter.type), "in");
    }
}

// A typed method: the member's parameters, then its value in or out.
void AddTypedMethod(std::string& xml, const DispatchMember& member, const std::string& name,
                    std::string_view valueDirection, std::string_view valueName) {
    // The name is written without escaping, so member names must already be valid D-Bus method
    // names.
    xml += "    <method name=\"" + name + "\">\n";
    AddParameters(xml, member);
    // A result of None adds no value argument. For a property with one Int parameter and a Text
    // value, the get has "i" in and "s" out, and the put has "i" and "s" both in, the value last
    // as in a dispatch put.
    if (member.result != DispatchType::None) {
        AddArg(xml, valueName, DispatchTypeSignature(member.result), valueDirection);
    }
    AddAnnotations(xml, member.id, member.help);
    xml += "    </method>\n";
}

} // namespace

std::string TypedGetName(const DispatchMember& member) {
    if (member.kind == DispatchMemberKind::Method) {
        return std::string(member.name);
    }
    return "get_" + std::string(member.name);
}

std::string TypedPutName(const DispatchMember& member) {
    // Does not look at the member's kind; the caller asks for this name only for properties.
    return "put_" + std::string(member.name);
}

std::string_view DispatchTypeSignature(DispatchType type) {
    switch (type) {
    case DispatchType::Int:
        return "i";
    case DispatchType::Short:
        return "n";
    case DispatchType::Double:
        return "d";
    case DispatchType::Bool:
        return "b";
    case DispatchType::Text:
        return "s";
    case DispatchType::None:
        // None has no letter and yields an empty view, so callers test for it before writing an
        // argument.
        break;
    }
    return {};
}

std::string AutomationObjectDescription(std::span<const DispatchMember> members) {
    std::string xml(kDoctype);
    xml += "<node>\n";
    xml += "  <interface name=\"" + std::string(kAutomationInterface) + "\">\n";
    xml += "    <method name=\"GetIDsOfNames\">\n";
    // Names and ids are arrays ("as", "ai"). Invoke takes an array of variants ("av") because the
    // argument types differ from member to member.
    AddArg(xml, "names", "as", "in");
    AddArg(xml, "ids", "ai", "out");
    xml += "    </method>\n";
    xml += "    <method name=\"Invoke\">\n";
    AddArg(xml, "id", "i", "in");
    AddArg(xml, "kind", "i", "in");
    AddArg(xml, "arguments", "av", "in");
    AddArg(xml, "result", "v", "out");
    xml += "    </method>\n";
    xml += "    <method name=\"Release\"/>\n";
    for (const DispatchMember& member : members) {
        if (member.kind == DispatchMemberKind::Method) {
            AddTypedMethod(xml, member, TypedGetName(member), "out", "result");
            continue;
        }
        // A property becomes two methods that carry the same dispatch id and help; only the name
        // and the value's direction differ.
        AddTypedMethod(xml, member, TypedGetName(member), "out", "value");
        AddTypedMethod(xml, member, TypedPutName(member), "in", "value");
    }
    xml += "  </interface>\n";
    xml += "  <interface name=\"" + std::string(kAutomationEventsInterface) + "\">\n";
    xml += "    <signal name=\"OnDone\">\n";
    AddArg(xml, "ProcessID", "i", {});
    AddAnnotations(xml, 1, "Macro/Done");
    xml += "    </signal>\n";
    xml += "  </interface>\n";
    xml += kIntrospectable;
    xml += "</node>\n";
    return xml;
}

// The factory has no member table, so its single method, which returns the new object's path (type
// "o"), is written out directly.
std::string AutomationFactoryDescription() {
    std::string xml(kDoctype);
    xml += "<node>\n";
    xml += "  <interface name=\"" + std::string(kAutomationFactoryInterface) + "\">\n";
    xml += "    <method name=\"CreateObject\">\n";
    AddArg(xml, "object", "o", "out");
    xml += "    </method>\n";
    xml += "  </interface>\n";
    xml += kIntrospectable;
    xml += "</node>\n";
    return xml;
}

} // namespace kv
