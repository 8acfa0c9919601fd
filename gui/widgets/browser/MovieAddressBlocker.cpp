/*
 * Matches on the URL's file name alone, so host, directory and query don't matter.
 */
#include "browser/MovieAddressBlocker.h"

#include "browser/MovieSwap.h"

namespace norr::gui {

void MovieAddressBlocker::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (isMovieFileName(info.requestUrl().fileName())) {
        info.block(true);
    }
}

}  // namespace norr::gui
