/*
 * Generates an RSA key pair with OpenSSL and turns its modulus and both exponents into JUCE's
 * "exponent,modulus" key texts. hexOf reads each number from the key as a BIGNUM and rewrites it
 * in JUCE's lowercase hex without leading zeros.
 */
#include "KeyPair.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace tarn::feedsign
{
namespace
{
constexpr unsigned int keyBits = 2048;

juce::String hexOf (const EVP_PKEY* key, const char* parameter)
{
    BIGNUM* number = nullptr;

    // If a parameter cannot be read, the text is empty, and generateKeyPair then returns an empty
    // pair.
    if (EVP_PKEY_get_bn_param (key, parameter, &number) != 1)
        return {};

    char* hex = BN_bn2hex (number);
    // OpenSSL writes whole bytes ("010001"); JUCE writes no leading zeros.
    auto text = juce::String (hex).toLowerCase().trimCharactersAtStart ("0");

    // A zero value trims to nothing, so it is written as "0".
    if (text.isEmpty())
        text = "0";

    OPENSSL_free (hex);
    // Clearing wipes the number's memory before freeing it, since one of these numbers is the
    // private exponent.
    BN_clear_free (number);
    return text;
}
} // namespace

KeyTexts generateKeyPair()
{
    EVP_PKEY* key = EVP_RSA_gen (keyBits);

    if (key == nullptr)
        return {};

    const auto modulus = hexOf (key, OSSL_PKEY_PARAM_RSA_N);
    const auto publicExponent = hexOf (key, OSSL_PKEY_PARAM_RSA_E);
    const auto privateExponent = hexOf (key, OSSL_PKEY_PARAM_RSA_D);
    // The key is freed before the texts are checked; all three numbers are already held as
    // strings.
    EVP_PKEY_free (key);

    if (modulus.isEmpty() || publicExponent.isEmpty() || privateExponent.isEmpty())
        return {};

    return { publicExponent + "," + modulus, privateExponent + "," + modulus };
}
} // namespace tarn::feedsign
