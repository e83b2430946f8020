#include "translation/TranslatorProxy.hpp"

// Built before the settings store and destroyed after it, whatever order the linker puts the two
// files in: the store's readers may translate, and the shell's unload order ends with these two.
krx::TranslatorProxy _krxtranslator_ __attribute__((init_priority(1001)));

namespace krx {

TranslatorProxy::TranslatorProxy() : translator_(std::make_unique<Translator>()) {}

TranslatorProxy::~TranslatorProxy() = default;

bool TranslatorProxy::loadTranslation(const std::string& fileName, const std::string& folder) {
    return translator_->loadTranslation(fileName, folder);
}

std::string TranslatorProxy::translate(const std::string& key) const {
    return translator_->returnTranslation(key);
}

void TranslatorProxy::print() const {
    translator_->print();
}

}  // namespace krx
