// What goes onto the screen's canvas. The graphics mode's 320x200 picture goes onto the canvas as
// it is and the browser scales it to the 4:3 box, pixelated: nearest-neighbour pixels at the cost
// of a bare canvas. The text screen's 720x400 takes two steps, nearest-neighbour up to a whole
// multiple and smoothly down to the box, so the font's cells stay even; it changes only while the
// credits move.
//
// Where the browser can hand a canvas to a worker, this script is that worker and the page's
// thread has no drawing of its own left to do each frame; elsewhere page.js paints with it on
// its own thread.
'use strict';

const GraphicsWidth = 320;
const GraphicsHeight = 200;

// canvas: the screen's canvas or the worker's hold of it; makeCanvas(width, height) a scratch one.
// box: the canvas's size on the page in device pixels, which the text screen is drawn at.
function makeScreenPainter(canvas, makeCanvas, box) {
  const view = canvas.getContext('2d');
  const source = makeCanvas(1, 1);
  const sourceContext = source.getContext('2d');
  const scaled = makeCanvas(1, 1);
  const scaledContext = scaled.getContext('2d');
  let hasText = false;

  function drawText() {
    const multipleX = Math.max(1, Math.ceil(box.width / source.width));
    const multipleY = Math.max(1, Math.ceil(box.height / source.height));
    if (scaled.width !== source.width * multipleX || scaled.height !== source.height * multipleY) {
      scaled.width = source.width * multipleX;
      scaled.height = source.height * multipleY;
    }
    scaledContext.imageSmoothingEnabled = false;
    scaledContext.drawImage(source, 0, 0, scaled.width, scaled.height);
    view.imageSmoothingEnabled = true;
    view.imageSmoothingQuality = 'high';
    view.drawImage(scaled, 0, 0, canvas.width, canvas.height);
  }

  function fitToBox() {
    canvas.width = box.width;
    canvas.height = box.height;
  }

  return {
    // rgba: width * height * 4 bytes, row by row.
    present(rgba, width, height) {
      const pixels = new ImageData(
        new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4), width, height);
      if (width === GraphicsWidth && height === GraphicsHeight) {
        hasText = false;
        if (canvas.width !== width || canvas.height !== height) {
          canvas.width = width;
          canvas.height = height;
        }
        view.putImageData(pixels, 0, 0);
        return;
      }
      if (!hasText) fitToBox();
      if (source.width !== width || source.height !== height) {
        source.width = width;
        source.height = height;
      }
      sourceContext.putImageData(pixels, 0, 0);
      hasText = true;
      drawText();
    },
    resize(newBox) {
      box = newBox;
      if (!hasText) return;
      fitToBox();
      drawText();
    },
    // What the canvas holds, for the tests and the curious.
    pixels() {
      const { data } = view.getImageData(0, 0, canvas.width, canvas.height);
      return { width: canvas.width, height: canvas.height, data };
    },
  };
}

// As the worker: the canvas and the box come first, then frames, each handed back once drawn
// so that the page can fill it again.
if (typeof document === 'undefined' && typeof postMessage === 'function') {
  let painter = null;
  onmessage = ({ data }) => {
    if (data.canvas) {
      painter = makeScreenPainter(data.canvas, (w, h) => new OffscreenCanvas(w, h), data.box);
    } else if (data.box) {
      painter.resize(data.box);
    } else if (data.frame) {
      painter.present(new Uint8Array(data.frame), data.width, data.height);
      postMessage({ frame: data.frame }, [data.frame]);
    } else if (data.read !== undefined) {
      const shown = painter.pixels();
      postMessage({ read: data.read, ...shown }, [shown.data.buffer]);
    }
  };
  postMessage({ ready: true });
}
