// Private to the level_*.cpp files: the JSON side of reading level files.
// Nothing outside the loader includes this (no JSON type in a public header).
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/level/template_data.h"

namespace dc {

class Engine;

namespace level {

using Json = nlohmann::json;

// Parses without exceptions; on malformed text `problem` says where.
bool parseJson(const std::string& text, Json& out, std::string& problem);

// The keys an object may hold: the first key of `json` outside `allowed`, or
// an empty string.
std::string unknownKey(const Json& json, std::initializer_list<std::string_view> allowed);

// The object at a name path below `from` ("Body/Sword"; "" is `from` itself),
// taking the first child of each name; -1 when there is none.
int findPath(const std::vector<ObjectDesc>& objects, int from, std::string_view path);

// What reading a field value needs from the file being read.
struct ValueScope {
  Engine& engine;
  // The file's objects so far (their component types are known before any
  // field is read, so component references can be checked).
  const std::vector<ObjectDesc>& objects;
  // The object that an id names in this file; -1 when none does.
  std::function<int(const std::string& id)> objectById;
  // Whether a component type fits a component reference field, by
  // (declaring type, field, target type): worked out once per load.
  std::map<std::tuple<size_t, size_t, size_t>, bool> fits;
};

// A short account of a value for messages ("[1,2]", "a list of 9", "an object").
std::string describe(const Json& value);

// Reads one value of field `fieldIndex` of component type `ownerType`. False,
// with the problem (no file or object named) in `problem`, when it does not
// fit the field.
bool readFieldValue(ValueScope& scope, size_t ownerType, size_t fieldIndex, const Json& value,
                    FieldData& out, std::string& problem);

// Reference kinds only: whether a read value leaves the reference empty.
bool isEmptyReference(const FieldData& data);

}  // namespace level
}  // namespace dc
