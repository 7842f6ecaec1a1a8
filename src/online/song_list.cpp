#include "online/song_list.h"

namespace kotoriba {

std::vector<int> ShownRows(const std::vector<SongListRow>& rows, std::string_view searchWord) {
    std::vector<int> shown;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& title = rows[r].title;
        if (title.starts_with(kHiddenTitleMark)) continue;
        if (!searchWord.empty() && title.find(searchWord) == std::string::npos) continue;
        shown.push_back(static_cast<int>(r));
    }
    return shown;
}

}  // namespace kotoriba
