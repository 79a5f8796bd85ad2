#include "FeedSignature.h"

namespace tarn::online
{
namespace
{
// The product's public feed key (JUCE's key text), masked with the label below so that it
// is not found as plain text in the binary. The private half never leaves the maker.
constexpr const char* maskedFeedKey =
    "6dc2ab2a6376752382c17a0dfbb0a07173e791112a76112eea83dc7ab13d03054f86a2bd9db5c29db93d2451527ec86e"
    "34fa201f64349156142f808505596f1ac0c8b1b8564d16470b42b06039720f9fdf4aefda931f16cf369f0901ad0e9219"
    "698a134f89ee3d417c6a420f6200ae8718b24f59c4410be3614b2730967239d7a7cb0f1c6a7f5373f350617aec350346"
    "8b912bf9e457e1813ab41bc1377234a12cdad6213da8c74865510cae97113f572965276aeaa44c4015999544a40d1bc3"
    "1cb2f385d26206b151939345b4b5a72c94d419bf58c3a528dc4565d15d8fbd07fed20ac68e09a19704850038f13cd910"
    "d3eb9b067e012dca2b82d496a745f2afb216c8d1b6431e028633d77fc50ef595536c9503e22c9e8f5c1008b3a0c2fc5c"
    "aa2dcd2dc1612b26c96b7b8b9435d1b4e5fa83b2f1c85300659f61da5fa3ac07769726ece29fe44bbbb8047159604bec"
    "265494ed96a79119d30adaec929df0214e53461aafb42990ae10fdd1ab9289575ec02515291b84df51bf6b984367e4dc"
    "adae83af6c14007f13846e87bd17be21133dd7de55c642a17fe45cc4f167012f54b6a420aa6d19fc948e3d151427d1de"
    "a54ad630e7ebf2bea071ec960ed59e4386a89d8f4e7d2b753a12f3a60afbfbfb54b61f639b0b2951b357979a31ba7910"
    "e04a616a598108bfbbf5c4182132d263639397caf5abf3cb45db78e2265c9eb7c57f8e0e0409";

constexpr const char* feedKeyLabel = "SOLVANE feed key mask 1";
} // namespace

juce::RSAKey updateFeedKey()
{
    return loadMaskedRsaKey (maskedFeedKey, feedKeyLabel);
}
} // namespace tarn::online
