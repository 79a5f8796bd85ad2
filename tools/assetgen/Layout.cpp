/*
 * Reads the panel layout JSON into Part records, the VU scale and a few named boxes, and keeps the
 * parsed document as well. The lookup helpers return pointers into the parts vector, which stay
 * valid only while that vector is unchanged.
 */
#include "Layout.h"

namespace assetgen
{
namespace
{
// Expects [x, y]; anything shorter, or anything that is not an array, gives the origin.
juce::Point<float> pointFrom (const juce::var& v)
{
    if (v.isArray() && v.size() >= 2)
        return { (float) v[0], (float) v[1] };

    return {};
}

juce::Rectangle<float> boxFrom (const juce::var& v)
{
    // Document boxes are corner pairs [x1, y1, x2, y2]: [10, 20, 50, 60] becomes x 10, y 20, width
    // 40, height 40.
    if (v.isArray() && v.size() >= 4)
        return { (float) v[0], (float) v[1], (float) v[2] - (float) v[0], (float) v[3] - (float) v[1] };

    return {};
}
} // namespace

const Part* Layout::find (const juce::String& name) const
{
    for (auto& part : parts)
        if (part.name == name)
            return &part;

    return nullptr;
}

std::vector<const Part*> Layout::knobs() const
{
    std::vector<const Part*> result;

    for (auto& part : parts)
        if (part.isKnob)
            result.push_back (&part);

    return result;
}

std::vector<const Part*> Layout::lamps() const
{
    std::vector<const Part*> result;

    // Every part that is not a knob is treated as a lamp.
    for (auto& part : parts)
        if (! part.isKnob)
            result.push_back (&part);

    return result;
}

Layout Layout::load (const juce::File& document)
{
    Layout layout;
    const auto json = juce::JSON::parse (document.loadFileAsString());

    // A missing file or invalid JSON returns the empty layout, which the caller rejects because it
    // has no parts.
    if (! json.isObject())
        return layout;

    layout.document = json;
    layout.door = boxFrom (json["door"]);

    if (auto* parts = json["parts"].getDynamicObject())
    {
        for (auto& property : parts->getProperties())
        {
            const auto& value = property.value;
            Part part;
            part.name = property.name.toString();
            part.isKnob = value["kind"].toString() == "knob";
            // At least one frame, even when the entry is absent or zero.
            part.frames = juce::jmax (1, (int) value["frames"]);
            part.centre = pointFrom (value["centre"]);
            part.radius = (float) value["radius"];
            part.box = boxFrom (value["box"]).toNearestInt();
            part.shadowBox = boxFrom (value["shadowBox"]).toNearestInt();
            layout.parts.push_back (part);
        }
    }

    const auto vu = json["vu"];

    if (vu.isObject())
    {
        layout.vu.pivot = pointFrom (vu["pivot"]);
        layout.vu.length = (float) vu["length"];
        layout.vu.minDb = (float) vu["minDb"];
        layout.vu.spanDb = (float) vu["spanDb"];
        layout.vu.startDeg = (float) vu["startDeg"];
        layout.vu.spanDeg = (float) vu["spanDeg"];
        layout.vu.exponent = (float) vu["exponent"];

        const auto face = vu["face"];

        // Without a full [x, y, r] entry, the face keeps its default centre and its 62-pixel
        // radius.
        if (face.isArray() && face.size() >= 3)
        {
            layout.vu.faceCentre = { (float) face[0], (float) face[1] };
            layout.vu.faceRadius = (float) face[2];
        }
    }

    layout.thdBox = boxFrom (json["readouts"]["thd"]["box"]);
    layout.chanBox = boxFrom (json["readouts"]["chan"]["box"]);
    layout.advancedKey = boxFrom (json["advanced"]["key"]);
    return layout;
}
} // namespace assetgen
