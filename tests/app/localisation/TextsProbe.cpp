/*
 * Builds an environment whose callbacks return fixed names, captured by copy so that they stay
 * valid after the call returns.
 */
#include "tests/app/localisation/TextsProbe.h"

namespace localisation_test {

app::TextsEnvironment storeEnvironment(std::string market, std::string developer, std::string mail) {
    app::TextsEnvironment env;
    env.appMarketName = [market] { return market; };
    env.developerName = [developer] { return developer; };
    env.supportMail = std::move(mail);
    return env;
}

}  // namespace localisation_test
