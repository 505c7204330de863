#!/usr/bin/env bash
# Points an unpacked Bullet source tree's float functions (btSin, btCos, btAtan2, btPow, ...) at
# platform/math/stable_math.h, so the desktop and the browser builds step the same physics to the
# bit. Bullet's units then compile with the game's source folder on their include path.
#   bullet-stable-math.sh BULLET_SOURCE_DIR
set -euo pipefail
h=$1/src/LinearMath/btScalar.h
[ -f "$h" ] || { echo "bullet-stable-math: no $h" >&2; exit 1; }
grep -q 'platform/math/stable_math.h' "$h" && exit 0
sed -i \
  -e 's|^#include <math.h>$|#include <math.h>\n#include "platform/math/stable_math.h"|' \
  -e 's|return cosf(x);|return platform::stable_math::cos(x);|' \
  -e 's|return sinf(x);|return platform::stable_math::sin(x);|' \
  -e 's|return tanf(x);|return platform::stable_math::tan(x);|' \
  -e 's|return acosf(x);|return platform::stable_math::acos(x);|' \
  -e 's|return asinf(x);|return platform::stable_math::asin(x);|' \
  -e 's|return atanf(x);|return platform::stable_math::atan(x);|' \
  -e 's|return atan2f(x, y);|return platform::stable_math::atan2(x, y);|' \
  -e 's|return expf(x);|return platform::stable_math::exp(x);|' \
  -e 's|return logf(x);|return platform::stable_math::log(x);|' \
  -e 's|return powf(x, y);|return platform::stable_math::pow(x, y);|' \
  "$h"
# Every single-precision function must have moved; a Bullet whose header reads otherwise stops here.
n=$(grep -c 'platform::stable_math::' "$h")
if [ "$n" -ne 10 ] || ! grep -q '^#include "platform/math/stable_math.h"' "$h"; then
  echo "bullet-stable-math: $h did not take the change ($n of 10 functions); Bullet's header differs from 3.24's" >&2
  exit 1
fi
