/*
 * Resolves a table as users write it: the exact table name first, then a folded comparison against
 * each table's name and list label.
 */
#include "Products.h"

#include "TextFold.h"

namespace densimo {

const ProductInfo* FindProductLoosely(std::string_view text)
{
    if (const ProductInfo* exact = FindProduct(text)) {
        return exact;  // as written nearly always: no folding needed
    }
    // LooseName folds the typed text and each candidate the same way, so they are compared on
    // equal terms.
    const std::string name = LooseName(text);
    for (const ProductInfo& product : kProducts) {
        if (name == LooseName(product.name) || name == LooseName(product.listLabel)) {
            return &product;
        }
    }
    return nullptr;
}

}  // namespace densimo
