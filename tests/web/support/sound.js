// The page's sound as it leaves for the speakers: every AudioContext the page makes gets a
// tap between its graph and its destination, where a recorder keeps every sample; and
// the jingle the desktop's mixer makes, to hold them against.
'use strict';

// Runs in the page before its own scripts. The page connects its tones to
// `context.destination`; here that is a gain node passing everything on to the real
// destination and to a recorder (the page's code is the same one that ships: only its
// AudioContext is this subclass). The recorder is an AudioWorklet, on the audio's own
// thread, whose every block comes to the page as a message: a ScriptProcessorNode runs on
// the page's thread, and a busy machine's late page loses its blocks. A block with nothing
// connected is silence. (Where there is no AudioWorklet, the ScriptProcessorNode.)
function tapAudio() {
  const Base = window.AudioContext;
  if (!Base) return;
  window.__quillopRecording = {rate: 0, blocks: []};
  const processor = `registerProcessor('quillop-recorder', class extends AudioWorkletProcessor {
    process(inputs) {
      const channel = inputs[0] && inputs[0][0];
      this.port.postMessage(channel ? Float32Array.from(channel) : new Float32Array(128));
      return true;
    }
  });`;
  const module = URL.createObjectURL(new Blob([processor], {type: 'application/javascript'}));
  class TappedContext extends Base {
    constructor(options) {
      super(options);
      const real = super.destination;
      const tap = this.createGain();
      tap.connect(real);
      const recording = window.__quillopRecording;
      recording.rate = this.sampleRate;
      const processing = () => {
        const recorder = this.createScriptProcessor(4096, 1, 1);
        tap.connect(recorder);
        recorder.connect(real);  // its output is silence; connected so that it runs
        recorder.onaudioprocess = (e) => {
          recording.blocks.push(Float32Array.from(e.inputBuffer.getChannelData(0)));
        };
      };
      if (!this.audioWorklet || !window.AudioWorkletNode) {
        processing();
      } else {
        this.audioWorklet.addModule(module).then(() => {
          const recorder = new AudioWorkletNode(this, 'quillop-recorder',
                                                {channelCount: 1, channelCountMode: 'explicit'});
          recorder.port.onmessage = (e) => recording.blocks.push(e.data);
          tap.connect(recorder);
          recorder.connect(real);
        }, processing);
      }
      this.__tap = tap;
    }
    get destination() {
      return this.__tap;
    }
  }
  window.AudioContext = TappedContext;
}

// The stretches of sound recorded so far: [{start, samples}] where no sample is 0 (a tone's
// square wave never is, its fades included), with the recording's rate, and whether the last
// stretch has ended (the recording's last sample is 0).
async function recordedSounds(page) {
  return page.evaluate(() => {
    const recording = window.__quillopRecording;
    const sounds = [];
    let at = 0, current = null;
    for (const block of recording.blocks) {
      for (let i = 0; i < block.length; ++i, ++at) {
        if (block[i] !== 0) {
          if (!current) sounds.push(current = {start: at, samples: []});
          current.samples.push(block[i]);
        } else {
          current = null;
        }
      }
    }
    return {rate: recording.rate, sounds, ended: current === null};
  });
}

// The death jingle as the desktop's ToneMixer makes it, at 48,000 frames a second: five
// square tones at a quarter of full scale, each fading in and out over 3 ms, back to back.
const JINGLE = [[800, 70], [600, 70], [450, 70], [300, 100], [200, 150]];
function jingleSamples() {
  const rate = 48000, amplitude = 8192, fadeFrames = (rate * 3) / 1000;
  const out = [];
  for (const [hertz, ms] of JINGLE) {
    const length = (ms * rate) / 1000, fade = Math.max(1, Math.min(fadeFrames, Math.floor(length / 2)));
    let phase = 0;
    for (let done = 0; done < length; ++done) {
      const ramp = Math.min(2 * done + 1, 2 * (length - done) - 1, 2 * fade);
      const level = Math.trunc((amplitude * ramp) / (2 * fade));
      out.push((2 * phase < rate ? level : -level) / 32768);
      phase = (phase + hertz) % rate;
    }
  }
  return out;
}

// How a recorded stretch differs from `times` jingles sounding together: null if not at all
// (to float precision), else what is wrong.
function differsFromJingle(sound, times) {
  const expected = jingleSamples();
  if (sound.samples.length !== expected.length) {
    return `${sound.samples.length} samples (${(sound.samples.length / 48).toFixed(1)} ms) without a gap, not ${expected.length} (460 ms)`;
  }
  for (let i = 0; i < expected.length; ++i) {
    if (Math.abs(sound.samples[i] - times * expected[i]) > 1e-6) {
      return `sample ${i} is ${sound.samples[i]}, not ${times * expected[i]}`;
    }
  }
  return null;
}

module.exports = {tapAudio, recordedSounds, jingleSamples, differsFromJingle, JINGLE};
