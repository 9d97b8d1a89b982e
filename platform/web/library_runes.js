// The page's side of the game: a WebGL drawer for the shared scene drawer's triangles, canvas text in the game's
// font, a Web Audio node pulling the mixer, and the save folder's link to the browser's storage.
mergeInto(LibraryManager.library, {
  $RunesPage__deps: ['$FS'],
  $RunesPage__postset: 'RunesPage.track();',
  $RunesPage: {
    gl: null, program: null, plain: null, using: null, blending: true, buffer: null, textures: {}, white: null,
    textCanvas: null, textContext: null, font: '"DejaVu Sans", sans-serif',
    audio: null, audioNode: null, audioBuffer: 0, audioFrames: 0, audioPaused: true,
    savesChanged: false, syncing: false, syncAgain: false,
    scale: 0, frameTimes: [], lastFrame: 0, judgedAt: 0,
    // The frame's vertices go into one buffer, each draw after the last: no buffer is made anew per draw.
    bufferSize: 0, bufferUsed: -1, bound: null, blend: -1,

    // Dynamic resolution: a device that cannot fill its full pixel density at 60 frames a second (a phone without
    // a fast GPU, a browser drawing in software) draws fewer pixels, scaled up by the page, instead of stuttering.
    // Judged by time, on the median frame of each half second (of each second when fewer than three frames came in
    // half a second), so one slow frame (pictures painted on first sight) changes nothing and a slow device steps
    // down within a second or two, not after a count of frames that takes it ten.
    pace: function () {
      var now = performance.now();
      if (RunesPage.lastFrame) RunesPage.frameTimes.push(now - RunesPage.lastFrame);
      RunesPage.lastFrame = now;
      if (!RunesPage.judgedAt) RunesPage.judgedAt = now;
      var span = now - RunesPage.judgedAt, n = RunesPage.frameTimes.length;
      if (n === 0 || (span < 500 || n < 3) && span < 1000) return;
      var sorted = RunesPage.frameTimes.slice().sort(function (a, b) { return a - b; });
      RunesPage.frameTimes = [];
      RunesPage.judgedAt = now;
      var median = sorted[n >> 1];
      if (median > 19 && RunesPage.scale > 1) {
        // The drawing cost goes with the pixel count, the square of the scale.
        var step = Math.min(0.9, Math.max(0.5, 0.9 * Math.sqrt(16.7 / median)));
        RunesPage.scale = Math.max(1, RunesPage.scale * step);
        console.log('page: drawing at ' + RunesPage.scale.toFixed(2) + ' pixels per CSS pixel to keep 60 frames a second');
      }
    },

    // The density to start from: a browser drawing WebGL in software holds 60 frames a second at one pixel per CSS
    // pixel at most, so it starts there; a GPU starts at two at most (a phone's three is nine times the pixels of
    // one, which few phones fill at 60), and the pace steps down from there when it must.
    startScale: function () {
      var ratio = window.devicePixelRatio || 1, renderer = '';
      try {
        var gl = RunesPage.glInit();
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
      } catch (e) {}
      var software = /swiftshader|llvmpipe|softpipe|software/i.test(renderer);
      var scale = software ? 1 : Math.min(ratio, 2);
      console.log('page: drawing at ' + scale.toFixed(2) + ' pixels per CSS pixel to start' +
                  (software ? ' (WebGL in software: ' + renderer + ')' : ''));
      return scale;
    },

    glInit: function () {
      if (RunesPage.gl) return RunesPage.gl;
      var canvas = Module['canvas'];
      var gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: false, stencil: false,
                                           premultipliedAlpha: false, preserveDrawingBuffer: false});
      if (!gl) throw new Error('this browser cannot draw the game (no WebGL)');
      var vs = 'attribute vec2 p; attribute vec4 c; attribute vec2 t; uniform vec2 s; varying vec4 vc; varying vec2 vt;' +
               'void main() { vc = c; vt = t; gl_Position = vec4(p.x / s.x * 2.0 - 1.0, 1.0 - p.y / s.y * 2.0, 0.0, 1.0); }';
      // Two programs: the plain one for untextured geometry (the sky, the shapes, the glows: most of the pixels a
      // frame fills) skips the texture read a software rasteriser pays for at every pixel.
      var fsTextured = 'precision mediump float; varying vec4 vc; varying vec2 vt; uniform sampler2D tex;' +
                       'void main() { gl_FragColor = texture2D(tex, vt) * vc; }';
      var fsPlain = 'precision mediump float; varying vec4 vc; varying vec2 vt; void main() { gl_FragColor = vc; }';
      function shader(type, src) {
        var sh = gl.createShader(type);
        gl.shaderSource(sh, src);
        gl.compileShader(sh);
        return sh;
      }
      function program(fs) {
        var prog = gl.createProgram();
        gl.attachShader(prog, shader(gl.VERTEX_SHADER, vs));
        gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, fs));
        gl.bindAttribLocation(prog, 0, 'p');
        gl.bindAttribLocation(prog, 1, 'c');
        gl.bindAttribLocation(prog, 2, 't');
        gl.linkProgram(prog);
        return {prog: prog, uScreen: gl.getUniformLocation(prog, 's')};
      }
      RunesPage.plain = program(fsPlain);
      RunesPage.program = program(fsTextured);
      gl.useProgram(RunesPage.program.prog);
      RunesPage.using = RunesPage.program;
      RunesPage.buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, RunesPage.buffer);
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      gl.enableVertexAttribArray(2);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 32, 0);
      gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 32, 8);
      gl.vertexAttribPointer(2, 2, gl.FLOAT, false, 32, 24);
      gl.enable(gl.BLEND);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      RunesPage.gl = gl;
      RunesPage.white = RunesPage.makeTexture(1, 1, new Uint8Array([255, 255, 255, 255]));
      return gl;
    },

    makeTexture: function (w, h, pixels) {
      var gl = RunesPage.gl;
      var tex = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, tex);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      return tex;
    },

    textLines: function (ctx, text, wrap) {
      var lines = [];
      text.split('\n').forEach(function (paragraph) {
        if (wrap <= 0) { lines.push(paragraph); return; }
        var line = '';
        paragraph.split(' ').forEach(function (word) {
          var next = line ? line + ' ' + word : word;
          if (line && ctx.measureText(next).width > wrap) { lines.push(line); line = word; } else { line = next; }
        });
        lines.push(line);
      });
      return lines;
    },

    textContext2d: function (px, bold) {
      if (!RunesPage.textCanvas) {
        RunesPage.textCanvas = document.createElement('canvas');
        RunesPage.textContext = RunesPage.textCanvas.getContext('2d', {willReadFrequently: true});
      }
      var ctx = RunesPage.textContext;
      ctx.font = (bold ? 'bold ' : '') + px + 'px ' + RunesPage.font;
      return ctx;
    },

    lineHeight: function (ctx, px) {
      var m = ctx.measureText('Hg');
      var h = (m.fontBoundingBoxAscent || px * 0.93) + (m.fontBoundingBoxDescent || px * 0.24);
      return Math.ceil(h);
    },

    // Every write, removal and rename of a file in the save folder marks it for the browser's storage.
    track: function () {
      var inSaves = function (path) { return typeof path === 'string' && path.indexOf('/saves') === 0; };
      var write = FS.write, unlink = FS.unlink, rename = FS.rename;
      FS.write = function (stream) {
        if (stream && inSaves(stream.path)) RunesPage.savesChanged = true;
        return write.apply(FS, arguments);
      };
      FS.unlink = function (path) {
        if (inSaves(path)) RunesPage.savesChanged = true;
        return unlink.apply(FS, arguments);
      };
      FS.rename = function (from, to) {
        if (inSaves(from) || inSaves(to)) RunesPage.savesChanged = true;
        return rename.apply(FS, arguments);
      };
    },

    sync: function () {
      if (!Module['savesMounted']) return;
      if (RunesPage.syncing) { RunesPage.syncAgain = true; return; }
      RunesPage.syncing = true;
      FS.syncfs(false, function (err) {
        RunesPage.syncing = false;
        if (err) console.warn('saves: the browser storage refused the save folder: ' + err);
        else console.log('saves: stored in the browser');
        if (RunesPage.syncAgain) { RunesPage.syncAgain = false; RunesPage.sync(); }
      });
    },
  },

  runes_gl_texture__deps: ['$RunesPage'],
  runes_gl_texture: function (id, w, h, rgba) {
    RunesPage.glInit();
    var gl = RunesPage.gl;
    var pixels = rgba ? HEAPU8.subarray(rgba, rgba + w * h * 4) : null;
    if (RunesPage.textures[id]) {
      gl.bindTexture(gl.TEXTURE_2D, RunesPage.textures[id]);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    } else {
      RunesPage.textures[id] = RunesPage.makeTexture(w, h, pixels);
    }
    RunesPage.bound = null;  // the upload bound its own texture
  },

  runes_gl_texture_free__deps: ['$RunesPage'],
  runes_gl_texture_free: function (id) {
    if (RunesPage.textures[id]) RunesPage.gl.deleteTexture(RunesPage.textures[id]);
    delete RunesPage.textures[id];
  },

  runes_gl_clear__deps: ['$RunesPage'],
  runes_gl_clear: function (r, g, b) {
    var gl = RunesPage.glInit();
    var canvas = Module['canvas'];
    gl.viewport(0, 0, canvas.width, canvas.height);
    [RunesPage.plain, RunesPage.program].forEach(function (p) {
      gl.useProgram(p.prog);
      gl.uniform2f(p.uScreen, canvas.width, canvas.height);
    });
    RunesPage.using = RunesPage.program;
    gl.clearColor(r, g, b, 1);
    // A clear takes the whole target, whatever the clip.
    var clipped = gl.isEnabled(gl.SCISSOR_TEST);
    if (clipped) gl.disable(gl.SCISSOR_TEST);
    gl.clear(gl.COLOR_BUFFER_BIT);
    RunesPage.bufferUsed = -1;
    if (clipped) gl.enable(gl.SCISSOR_TEST);
    RunesPage.pace();
    if (!Module['firstFrameAt']) {
      Module['firstFrameAt'] = performance.now();
      if (Module['onFirstFrame']) Module['onFirstFrame']();
    }
  },

  runes_gl_draw__deps: ['$RunesPage'],
  runes_gl_draw: function (texture, blend, vertices, floats) {
    var gl = RunesPage.glInit();
    var tex = texture ? RunesPage.textures[texture] || RunesPage.white : RunesPage.white;
    if (RunesPage.bound !== tex) {
      gl.bindTexture(gl.TEXTURE_2D, tex);
      RunesPage.bound = tex;
    }
    var use = tex === RunesPage.white ? RunesPage.plain : RunesPage.program;
    if (RunesPage.using !== use) {
      gl.useProgram(use.prog);
      RunesPage.using = use;
    }
    // Plain geometry that is opaque everywhere covers what lies under it: blending it would give the same pixels
    // at twice the cost of writing them.
    var opaque = use === RunesPage.plain && blend != 2;
    for (var i = (vertices >> 2) + 5, end = (vertices >> 2) + floats; opaque && i < end; i += 8) opaque = HEAPF32[i] >= 1;
    if (RunesPage.blending === opaque) {
      RunesPage.blending = !opaque;
      if (opaque) gl.disable(gl.BLEND);
      else gl.enable(gl.BLEND);
    }
    if (RunesPage.blend !== (blend == 2 ? 2 : 1)) {
      RunesPage.blend = blend == 2 ? 2 : 1;
      if (blend == 2) gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE, gl.ZERO, gl.ONE);
      else gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    }
    var bytes = floats * 4;
    if (RunesPage.bufferUsed < 0 || RunesPage.bufferUsed + bytes > RunesPage.bufferSize) {
      // A fresh store each frame (the last frame's draws keep theirs), twice as large when a frame outgrew it.
      var grow = RunesPage.bufferUsed > 0;
      RunesPage.bufferSize = Math.max(RunesPage.bufferSize * (grow ? 2 : 1), bytes, 1 << 20);
      gl.bufferData(gl.ARRAY_BUFFER, RunesPage.bufferSize, gl.STREAM_DRAW);
      RunesPage.bufferUsed = 0;
    }
    gl.bufferSubData(gl.ARRAY_BUFFER, RunesPage.bufferUsed, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + floats));
    gl.drawArrays(gl.TRIANGLES, RunesPage.bufferUsed / 32, floats / 8);
    RunesPage.bufferUsed += bytes;
  },

  runes_gl_clip__deps: ['$RunesPage'],
  runes_gl_clip: function (x, y, w, h) {
    var gl = RunesPage.glInit();
    if (w < 0) { gl.disable(gl.SCISSOR_TEST); return; }
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(x, Module['canvas'].height - y - h, Math.max(0, w), Math.max(0, h));
  },

  runes_text_size__deps: ['$RunesPage'],
  runes_text_size: function (px, bold, text, size) {
    var ctx = RunesPage.textContext2d(px, bold);
    HEAP32[size >> 2] = Math.ceil(ctx.measureText(UTF8ToString(text)).width);
    HEAP32[(size >> 2) + 1] = RunesPage.lineHeight(ctx, px);
  },

  runes_text_render__deps: ['$RunesPage', 'malloc'],
  runes_text_render: function (px, bold, outline, text, wrap, size) {
    var ctx = RunesPage.textContext2d(px, bold);
    var lines = RunesPage.textLines(ctx, UTF8ToString(text), wrap > 0 ? wrap - 2 * outline : 0);
    var lineH = RunesPage.lineHeight(ctx, px);
    var widest = 1;
    lines.forEach(function (l) { widest = Math.max(widest, Math.ceil(ctx.measureText(l).width)); });
    var w = widest + 2 * outline, h = lineH * lines.length + 2 * outline;
    var canvas = RunesPage.textCanvas;
    if (canvas.width < w || canvas.height < h) {
      canvas.width = Math.max(canvas.width, w);
      canvas.height = Math.max(canvas.height, h);
      ctx = RunesPage.textContext2d(px, bold);
    }
    ctx.clearRect(0, 0, w, h);
    ctx.textBaseline = 'top';
    ctx.textAlign = 'center';
    ctx.fillStyle = '#fff';
    ctx.strokeStyle = '#fff';
    ctx.lineJoin = 'round';
    ctx.lineWidth = 2 * outline;
    lines.forEach(function (l, i) {
      var x = w / 2, y = outline + i * lineH;
      if (outline > 0) ctx.strokeText(l, x, y);
      ctx.fillText(l, x, y);
    });
    var data = ctx.getImageData(0, 0, w, h).data;
    var ptr = _malloc(w * h * 4);
    if (!ptr) return 0;
    HEAPU8.set(data, ptr);
    HEAP32[size >> 2] = w;
    HEAP32[(size >> 2) + 1] = h;
    return ptr;
  },

  runes_audio_open__deps: ['$RunesPage', 'malloc'],
  runes_audio_open: function (sampleRate, frames) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
      RunesPage.audio = new Context({sampleRate: sampleRate});
    } catch (e) {
      return 0;
    }
    var size = 256;
    while (size < frames) size *= 2;
    RunesPage.audioFrames = size;
    RunesPage.audioBuffer = _malloc(size * 8);
    var node = RunesPage.audio.createScriptProcessor(size, 0, 2);
    node.onaudioprocess = function (e) {
      var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      if (RunesPage.audioPaused) { left.fill(0); right.fill(0); return; }
      var n = left.length;
      Module['_runes_web_audio_fill'](RunesPage.audioBuffer, n);
      var mixed = HEAPF32.subarray(RunesPage.audioBuffer >> 2, (RunesPage.audioBuffer >> 2) + n * 2);
      for (var i = 0; i < n; ++i) { left[i] = mixed[2 * i]; right[i] = mixed[2 * i + 1]; }
    };
    node.connect(RunesPage.audio.destination);
    RunesPage.audioNode = node;
    // Browsers start sound only from a touch or a click.
    var start = function () { if (RunesPage.audio.state !== 'running') RunesPage.audio.resume(); };
    ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (t) {
      document.addEventListener(t, start, {capture: true, passive: true});
    });
    return 1;
  },

  runes_audio_pause__deps: ['$RunesPage'],
  runes_audio_pause: function (paused) { RunesPage.audioPaused = !!paused; },

  runes_storage_sync__deps: ['$RunesPage'],
  runes_storage_sync: function () { RunesPage.savesChanged = false; RunesPage.sync(); },

  runes_storage_changed__deps: ['$RunesPage'],
  runes_storage_changed: function () {
    return RunesPage.savesChanged ? 1 : 0;
  },

  runes_canvas_sizes__deps: ['$RunesPage'],
  runes_canvas_sizes: function (sizes) {
    var canvas = Module['canvas'];
    var vw = window.innerWidth || 1, vh = window.innerHeight || 1;
    // Portrait: on a wide desktop window the game keeps a phone's proportions, centred.
    var cssW = Math.min(vw, Math.round(vh * 0.75)), cssH = vh;
    if (!RunesPage.scale) RunesPage.scale = RunesPage.startScale();
    var ratio = Math.min(RunesPage.scale, window.devicePixelRatio || 1);
    var w = Math.max(1, Math.round(cssW * ratio)), h = Math.max(1, Math.round(cssH * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      canvas.style.width = cssW + 'px';
      canvas.style.height = cssH + 'px';
    }
    HEAP32[sizes >> 2] = cssW;
    HEAP32[(sizes >> 2) + 1] = cssH;
    HEAP32[(sizes >> 2) + 2] = w;
    HEAP32[(sizes >> 2) + 3] = h;
  },

  // What the device keeps at each edge of the canvas (notch, rounded corners, home bar), in CSS pixels: the page's
  // safe-area insets where they reach the canvas. Read again only after the window changes.
  runes_safe_insets: function (insets) {
    if (!Module['runesInsets']) {
      var probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) ' +
        'env(safe-area-inset-left)';
      document.body.appendChild(probe);
      var read = function () {
        var s = getComputedStyle(probe), r = Module['canvas'].getBoundingClientRect();
        var vw = window.innerWidth || 1, vh = window.innerHeight || 1;
        Module['runesInsets'] = [
          Math.max(0, (parseFloat(s.paddingTop) || 0) - r.top),
          Math.max(0, (parseFloat(s.paddingRight) || 0) - (vw - r.right)),
          Math.max(0, (parseFloat(s.paddingBottom) || 0) - (vh - r.bottom)),
          Math.max(0, (parseFloat(s.paddingLeft) || 0) - r.left)];
      };
      Module['runesReadInsets'] = read;
      read();
      // Read on the frame after the window changes, once the canvas has its new size: read in the event itself,
      // they would be measured against the canvas's old place.
      var stale = function () { Module['runesInsetsStale'] = true; };
      window.addEventListener('resize', stale);
      window.addEventListener('orientationchange', stale);
    }
    if (Module['runesInsetsStale']) {
      Module['runesInsetsStale'] = false;
      Module['runesReadInsets']();
    }
    for (var i = 0; i < 4; ++i) HEAPF32[(insets >> 2) + i] = Module['runesInsets'][i];
  },

  runes_canvas_origin: function (origin) {
    var r = Module['canvas'].getBoundingClientRect();
    HEAP32[origin >> 2] = Math.round(r.left);
    HEAP32[(origin >> 2) + 1] = Math.round(r.top);
  },

  runes_online: function () { return navigator.onLine === false ? 0 : 1; },

  // The cloud server is the page's own origin. The answer (or why none came) goes back as text the game frees; the
  // token travels in the request's header only, and the offline worker lets these requests through untouched.
  runes_cloud_fetch__deps: ['malloc'],
  runes_cloud_fetch: function (id, method, path, token, body) {
    var init = {method: UTF8ToString(method), headers: {}, cache: 'no-store', credentials: 'omit', redirect: 'error'};
    var bearer = UTF8ToString(token);
    if (bearer) init.headers['Authorization'] = 'Bearer ' + bearer;
    var text = UTF8ToString(body);
    if (text) {
      init.body = text;
      init.headers['Content-Type'] = 'application/json';
    }
    // A server that takes the request and never answers must not hold the game's pushes for ever.
    var abort = typeof AbortController === 'function' ? new AbortController() : null;
    if (abort) init.signal = abort.signal;
    var timer = abort ? setTimeout(function () { abort.abort(); }, 15000) : 0;
    var answer = function (status, reply) {
      clearTimeout(timer);
      var size = lengthBytesUTF8(reply) + 1, ptr = _malloc(size);
      // Without room for the text the answer still comes, empty: a request left unanswered would hold the game's
      // later pushes for good.
      if (ptr) stringToUTF8(reply, ptr, size);
      Module['_runes_web_cloud_answer'](id, status, ptr);
    };
    fetch(UTF8ToString(path), init).then(function (response) {
      return response.text().then(function (reply) { answer(response.status, reply); });
    }).catch(function (e) {
      answer(0, (e && e.name === 'AbortError') ? 'no answer in 15 s' : String(e && e.message || e));
    });
  },

  // The screen keyboard comes with a focused text box: an invisible one that holds one space, so that a delete
  // on an empty field still reads as one. Keys a keyboard sends are taken by the game before they reach it; what
  // a screen keyboard types arrives as input and goes to the game's focused field. Mode 1 types text, 2 a
  // passphrase (a password box: the keyboard neither suggests nor learns it), 0 puts the keyboard away.
  runes_device_keyboard__deps: ['malloc', 'free'],
  runes_device_keyboard: function (mode) {
    var box = Module['runesKeys'];
    if (!box) {
      box = document.createElement('input');
      box.type = 'text';
      box.setAttribute('autocomplete', 'off');
      box.setAttribute('autocapitalize', 'off');
      box.setAttribute('autocorrect', 'off');
      box.setAttribute('spellcheck', 'false');
      box.setAttribute('aria-hidden', 'true');
      // 16 px: a phone zooms the page into a smaller box.
      box.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
        'font-size:16px;pointer-events:none';
      var reset = function () { box.value = ' '; box.setSelectionRange(1, 1); };
      var take = function () {
        var v = box.value, typed = v.charAt(0) === ' ' ? v.slice(1) : v, back = v.length === 0 ? 1 : 0;
        reset();
        if (!typed && !back) return;
        var size = lengthBytesUTF8(typed) + 1, ptr = _malloc(size);
        if (!ptr) return;
        stringToUTF8(typed, ptr, size);
        Module['_runes_web_type'](ptr, back);
        _free(ptr);
      };
      // A keyboard that composes a word (most phone keyboards) edits the box until the word is done: emptying the
      // box meanwhile would repeat or drop letters, so the word is taken when its composing ends.
      box.addEventListener('input', function (e) { if (!e.isComposing) take(); });
      box.addEventListener('compositionend', take);
      document.body.appendChild(box);
      Module['runesKeys'] = box;
      reset();
    }
    if (mode) {
      var type = mode === 2 ? 'password' : 'text';
      if (box.type !== type) box.type = type;
      box.value = ' ';
      // Focused again, so that a keyboard the player put away comes back for a tap on the field.
      if (document.activeElement === box) box.blur();
      box.focus({preventScroll: true});
      box.setSelectionRange(1, 1);
    } else {
      box.blur();
    }
  },

  runes_page_origin: function (out, size) {
    stringToUTF8(String(location.origin || ''), out, size);
  },
});
