#pragma once
// A group of catalogue items with a stored selection: the selected contentIDs joined by ";".
//
// ContentGroup<> is the untyped group (identifier, single or multiple selection, the stored text);
// ContentGroup<T> adds the ordered item list and reads the selection as items. The selection is
// read from the store on every access, so it always reflects the last write.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonReader.h"
#include "engine/store/KeyValueStore.h"

namespace Corvane {

template <class T = void>
class ContentGroup;

template <>
class ContentGroup<void> {
 public:
  virtual ~ContentGroup() = default;

  std::string groupID;
  bool isMultipleSelect = false;

  // "_contentgroup_" + groupID
  virtual std::string DataKey() const { return "_contentgroup_" + groupID; }
  // The stored selection text; empty when nothing was stored.
  virtual std::string SelectString() const { return engine::PlayerPrefs::GetString(DataKey() + "_select", ""); }
  virtual void SetSelectString(const std::string& value) {
    engine::PlayerPrefs::SetString(DataKey() + "_select", value);
  }
};

template <class T>
class ContentGroup : public ContentGroup<void> {
 public:
  using ItemPtr = std::shared_ptr<T>;

  std::vector<ItemPtr> items;

  // One entry per ";"-separated piece of the stored text, each the first item with that contentID or
  // empty when none has it. A single-select group keeps only the entry of the last piece.
  virtual std::vector<ItemPtr> SelectedContents() const {
    std::vector<ItemPtr> result;
    const std::string text = SelectString();
    size_t start = 0;
    while (true) {
      const size_t end = text.find(';', start);
      result.push_back(Find(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (!isMultipleSelect) return {result.back()};
    return result;
  }

  // Stores the contentIDs of the present entries, in order.
  virtual void SetSelectedContents(const std::vector<ItemPtr>& selection) {
    std::string text;
    bool first = true;
    for (const ItemPtr& item : selection) {
      if (!item) continue;
      if (!first) text += ";";
      text += item->contentID;
      first = false;
    }
    SetSelectString(text);
  }

  // The last selected entry; empty when there is none.
  virtual ItemPtr SelectedContent() const {
    std::vector<ItemPtr> selection = SelectedContents();
    return selection.empty() ? nullptr : selection.back();
  }

  // Replaces the last entry of the selection (or appends to an empty one) and stores it.
  virtual void SetSelectedContent(const ItemPtr& item) {
    std::vector<ItemPtr> selection = SelectedContents();
    if (selection.empty()) {
      selection.push_back(item);
    } else {
      selection.back() = item;
    }
    SetSelectedContents(selection);
  }

  // Removes the item from the selection when it is there, appends it otherwise; stores and returns
  // the new selection.
  std::vector<ItemPtr> ToggleSelection(const ItemPtr& item) {
    std::vector<ItemPtr> selection = SelectedContents();
    auto it = std::find(selection.begin(), selection.end(), item);
    if (it != selection.end()) {
      selection.erase(it);
    } else {
      selection.push_back(item);
    }
    SetSelectedContents(selection);
    return selection;
  }

 protected:
  ItemPtr Find(const std::string& id) const {
    for (const ItemPtr& item : items)
      if (item && item->contentID == id) return item;
    return nullptr;
  }
};

// {"groupID": "skins", "isMultipleSelect": false}
inline void FromJson(engine::JsonReader& r, ContentGroup<>& group) {
  r.Read("groupID", group.groupID);
  r.Read("isMultipleSelect", group.isMultipleSelect);
}

}  // namespace Corvane
